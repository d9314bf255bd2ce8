// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/runtime_error.h"

namespace tarvello::platform {

/// A file name pattern with the wildcards "*" (any run of characters) and "?" (any one
/// character), matched without regard to case, as a file list on Windows matches it.
class NamePattern
{
public:
    explicit NamePattern(QString pattern);

    bool matches(QStringView name) const;
    /// The same for a name given by its exact bytes (native_names.h); a plain pattern such as
    /// "*.gb" needs no reading of the name for that.
    bool matchesName(QByteArrayView name) const;
    const QString &text() const { return m_pattern; }

private:
    QString m_pattern;
    // "*" followed by text without wildcards ("*.gb"): a case-free test of the name's end.
    bool m_suffixOnly = false;
    QString m_suffix;
    QByteArray m_asciiSuffix; // the same suffix when it is ASCII, for a test on the bytes
};

/// One read of a folder: the subfolders and the regular files (links followed) by the exact
/// bytes of their names, without the hidden names that begin with ".", in the folder's order.
/// Both lists can take their entries from the same read; a name is made a text only when it is
/// asked for.
class FolderListing
{
public:
    void addFolder(QByteArrayView name) { add(name, true); }
    void addFile(QByteArrayView name) { add(name, false); }
    void clear();

    /// The subfolders' names, unsorted.
    QStringList folders() const;
    /// The names of the files that match the pattern, unsorted.
    QStringList files(const NamePattern &pattern) const;

private:
    void add(QByteArrayView name, bool folder);

    // Every entry as one byte for its kind ('d' or 'f'), its name and a NUL, one after another:
    // a listing of a hundred thousand names costs one buffer, not an object for each.
    QByteArray m_entries;
};

/// Reads the folder once: its subfolders and its regular files. A folder that cannot be opened
/// or listed is the run-time error for it.
Result<FolderListing> readFolder(const QString &folder);

/// Tells whether the folder can be opened and listed, without collecting anything; 68 where
/// its volume stops answering.
Outcome openFolder(const QString &folder);

/// The path in one form for every list: absolute, clean, with the system's separators.
QString absoluteFolder(const QString &path);

/// Sorts the names without regard to case; names that differ only in case keep a fixed order.
void sortWithoutCase(QStringList &names);

/// Deletes the file (never a folder), named by its exact bytes.
Outcome deleteFile(const QString &path);

} // namespace tarvello::platform
