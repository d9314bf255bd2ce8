// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The per-user settings file: the INI layout that QSettings writes ("[settings]",
// "VGB%20folder=..."), read and written by Tarvello itself so that a value reads exactly as it
// stands in the file and a write keeps the rest of the file. QSettings' own INI format takes an
// unquoted comma as a list separator, reads bytes that are not UTF-8 lossily, and rewrites the
// whole file from what it understood, so a hand-edited file would lose its comments and more.
namespace tarvello::platform::ini {

/// The text that the bytes after "key=" stand for: Qt's escapes ("\\", "\"", "\t", "\x41"),
/// a value in double quotes as a whole, "@@" for a leading "@"; everything else (commas,
/// semicolons, lone quotes, backslashes before other characters, bytes that are not UTF-8, an
/// escape whose number does not fit a character) reads as it stands. Blanks around the value
/// are not part of it.
QString readValue(QByteArrayView bytes);

/// The bytes that stand for the text after "key=", in the form that Qt itself writes, so that
/// every version of Tarvello reads them the same; names keep their exact bytes.
QByteArray writeValue(const QString &text);

/// An INI file's bytes, read by line and changed by line: CR, LF and CR LF all end a line, and
/// a change rewrites only the line of its key (a new key goes at the end of its section, a new
/// section at the end of the file), so comments, blank lines, the order of the keys, keys and
/// sections of others, and every byte Tarvello does not understand stay as they were. A key is
/// its section and its name as they stand; a key given twice reads as its last line, which is
/// also the one a change rewrites.
class Document
{
public:
    Document() = default;
    explicit Document(const QByteArray &content);

    /// The file's bytes with the changes made so far.
    QByteArray content() const;

    /// The value's text, or nothing when the key is not there. The section "" stands for the
    /// keys before any section and under "[General]".
    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &text);
    /// Removes every line of the key; false when there was none.
    bool remove(const QString &section, const QString &key);

    /// Every key, section and name, in the order of their last lines.
    QList<std::pair<QString, QString>> keys() const;

private:
    enum class Kind { Other, Section, Entry };
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end;  // "\n", "\r\n", "\r" or nothing for a last line without one
        Kind kind = Kind::Other;
        QString section; // of a section header, and of each entry under it
        QString key;
        qsizetype valueAt = 0; // where the value begins in the text of an entry
    };

    void index();
    void insertLine(qsizetype at, Line line);
    QByteArray lineEnd() const;

    std::vector<Line> m_lines;
    QHash<std::pair<QString, QString>, qsizetype> m_entries; // each key's last line
};

} // namespace tarvello::platform::ini
