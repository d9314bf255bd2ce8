// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native_names.h"

namespace tarvello::platform {

namespace {

bool isKeptByte(char16_t c)
{
    return isForeignByte(QChar(c));
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at `at`, or 0 when the byte there begins
// none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
qsizetype sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    const qsizetype left = bytes.size() - at;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(byte(at + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(byte(at + 1)) || !isContinuation(byte(at + 2)))
            return 0;
        const unsigned char second = byte(at + 1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(byte(at + 1)) || !isContinuation(byte(at + 2)) ||
            !isContinuation(byte(at + 3)))
            return 0;
        const unsigned char second = byte(at + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString textOfName(QByteArrayView bytes)
{
    // Most names are plain ASCII, which needs no look at sequences.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype valid = at;
        qsizetype length = 0;
        while (valid < bytes.size() && (length = sequenceLength(bytes, valid)) > 0)
            valid += length;
        if (valid > at)
            text += QString::fromUtf8(bytes.sliced(at, valid - at));
        if (valid < bytes.size()) {
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[valid])));
            ++valid;
        }
        at = valid;
    }
    return text;
}

bool holdsForeignBytes(QStringView text)
{
    for (const QChar c : text) {
        if (isKeptByte(c.unicode()))
            return true;
    }
    return false;
}

QByteArray systemName(QStringView text)
{
    if (!holdsForeignBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A kept byte never follows the high half of a pair: textOfName makes no lone high half.
        if (isKeptByte(c) && (i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode()))) {
            bytes += text.sliced(runStart, i - runStart).toUtf8();
            bytes += static_cast<char>(c - 0xDC00);
            runStart = i + 1;
        }
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}

QString readableName(const QString &text)
{
    if (!holdsForeignBytes(text))
        return text;
    QString readable = text;
    for (QChar &c : readable) {
        if (isKeptByte(c.unicode())) {
            const char16_t byte = c.unicode() - 0xDC00;
            c = byte >= 0xA0 ? QChar(byte) : QChar(QChar::ReplacementCharacter);
        }
    }
    return readable;
}

} // namespace tarvello::platform
