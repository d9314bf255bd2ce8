// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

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

/// Names by the exact bytes the folder gave them (native_names.h), held in one buffer and in an
/// order of their own; a name is made a text only when it is asked for, so a list of a million
/// names costs no object for each.
class NameList
{
public:
    qsizetype size() const { return static_cast<qsizetype>(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    /// The bytes of the name at i.
    QByteArrayView nameAt(qsizetype i) const;
    /// The name at i as textOfName makes it, every byte kept.
    QString textAt(qsizetype i) const;
    /// The first name whose text is the text given; -1 when none is.
    qsizetype indexOf(QStringView text) const;

private:
    friend class FolderListing;

    QByteArray m_bytes;              // the names, each ended by a NUL, in the folder's order
    std::vector<qsizetype> m_starts; // where each name begins, in the list's order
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

    /// The subfolders' names sorted without regard to case: by their texts folded, and names
    /// that fold alike by their texts, so that the order never depends on the folder's. ASCII
    /// names are compared on their bytes; only the others are decoded, and only for the sort.
    NameList sortedFolders() const;
    /// The names of the files that match the pattern, in the same order.
    NameList sortedFiles(const NamePattern &pattern) const;

private:
    void add(QByteArrayView name, bool folder);
    template <typename Keep> NameList sorted(char kind, Keep keep) const;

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

/// Deletes the file (never a folder), named by its exact bytes.
Outcome deleteFile(const QString &path);

} // namespace tarvello::platform
