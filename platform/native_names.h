// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

// File names on POSIX are bytes, most often UTF-8 but not always (collections copied from old
// media keep their Latin-1 names). Tarvello holds every name and path as a text that keeps the
// exact bytes: each byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF
// (U+DC00 plus the byte), which valid UTF-8 can never give alone, so the way back is exact (a
// character beyond U+FFFF is a pair whose low half may lie in that range too; a kept byte never
// follows a high half). Every byte counts, a leading U+FEFF as much as any other. Every
// path that the platform layer hands to the system goes back through systemName; QFile's own
// encodeName would lose those bytes.
namespace tarvello::platform {

/// The text of a name or path as the system gives it, every byte kept.
QString textOfName(QByteArrayView bytes);

/// The exact bytes of a name or path that textOfName gave (UTF-8 for any other text).
QByteArray systemName(QStringView text);

/// True for a character that may stand for a byte that is not part of valid UTF-8: it does
/// unless it follows the high half of a pair (isForeignByteAt), never at the start of a text.
inline bool isForeignByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

/// True when the text's character at i stands for a byte that is not part of valid UTF-8.
bool isForeignByteAt(QStringView text, qsizetype i);

/// True when the text holds a byte that textOfName could not read as UTF-8.
bool holdsForeignBytes(QStringView text);

/// The text as a user reads it: each byte that is not UTF-8 shown as its Latin-1 character
/// (U+FFFD for the control bytes 80h to 9Fh). Only for showing: it may name another file.
QString readableName(const QString &text);

/// The program's arguments, its own name first, each with every byte the system gave: on
/// POSIX argv itself (Qt's own list reads it in the locale's encoding, which loses a name that is
/// not UTF-8); on Windows Qt's list once the application is made, which reads the wide command
/// line, and argv before that.
QStringList programArguments(int argc, const char *const *argv);

/// The local file that a file:// address names, every byte of its percent-encoded path kept
/// (QUrl's own reading takes those bytes as UTF-8).
QString localFileOfUrl(const QUrl &url);

} // namespace tarvello::platform
