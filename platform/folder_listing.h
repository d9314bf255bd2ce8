#pragma once

#include "runtime_error.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello::platform {

/// A file name pattern with the wildcards "*" (any run of characters) and "?" (any one
/// character), matched without regard to case, as a file list on Windows matches it.
class NamePattern
{
public:
    explicit NamePattern(QString pattern);

    bool matches(QStringView name) const;
    const QString &text() const { return m_pattern; }

private:
    QString m_pattern;
    // "*" followed by text without wildcards ("*.gb"): a case-free test of the name's end.
    bool m_suffixOnly = false;
    QString m_suffix;
};

/// What a folder read collects.
enum class EntryKind {
    Folders, // the subfolders, links to folders included
    Files,   // the regular files, links to files included
};

/// Reads the folder once and collects the names of its entries of that kind, without the
/// hidden names that begin with "."; for files only those that match the pattern. The names
/// come unsorted. A folder that cannot be opened or listed is the run-time error for it, and
/// leaves the names empty; one on a volume that stops answering is 68 (see volume_calls.h).
Outcome readFolder(const QString &folder, EntryKind kind, const NamePattern &pattern, QStringList &names);

/// Tells whether the folder can be opened and listed, without collecting anything; 68 where
/// its volume stops answering.
Outcome openFolder(const QString &folder);

/// The path in one form for every list: absolute, clean, with the system's separators.
QString absoluteFolder(const QString &path);

/// Sorts the names without regard to case; names that differ only in case keep a fixed order.
void sortWithoutCase(QStringList &names);

/// Deletes the file (never a folder).
Outcome deleteFile(const QString &path);

} // namespace tarvello::platform
