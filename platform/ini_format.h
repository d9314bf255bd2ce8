// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QSettings>
#include <QString>

class QIODevice;

// The per-user settings file on POSIX: the INI layout that QSettings writes ("[settings]",
// "VGB%20folder=..."), read and written by Tarvello itself so that a value reads exactly as it
// stands in the file. QSettings' own INI format takes an unquoted comma as a list separator and
// reads bytes that are not UTF-8 lossily, and so would rewrite a hand-edited path wrongly.
namespace tarvello::platform::ini {

/// A value as it was read: its text, and its exact bytes in the file, which are written back
/// unchanged as long as nobody sets another value.
struct StoredValue
{
    QString text;
    QByteArray bytes;

    friend bool operator==(const StoredValue &, const StoredValue &) = default;
};

/// The text of a value as the store holds it, whether read from the file or set since.
QString textOf(const QVariant &value);

/// The text that the bytes after "key=" stand for: Qt's escapes ("\\", "\"", "\t", "\x41"),
/// a value in double quotes as a whole, "@@" for a leading "@"; everything else (commas,
/// semicolons, lone quotes, backslashes before other characters, bytes that are not UTF-8)
/// reads as it stands. Blanks around the value are not part of it.
QString readValue(QByteArrayView bytes);

/// The bytes that stand for the text after "key=", in the form that Qt itself writes, so that
/// every version of Tarvello reads them the same; names keep their exact bytes.
QByteArray writeValue(const QString &text);

bool readFile(QIODevice &device, QSettings::SettingsMap &map);
bool writeFile(QIODevice &device, const QSettings::SettingsMap &map);

} // namespace tarvello::platform::ini

Q_DECLARE_METATYPE(tarvello::platform::ini::StoredValue)
