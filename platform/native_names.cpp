// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native_names.h"

namespace tarvello::platform {

namespace {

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

// The character of the valid sequence of `length` bytes at `at`, as one or two UTF-16 units.
void appendCharacter(QString &text, QByteArrayView bytes, qsizetype at, qsizetype length)
{
    const auto byte = [&](qsizetype i) { return char32_t(static_cast<unsigned char>(bytes[at + i])); };
    char32_t c = 0;
    switch (length) {
    case 1:
        c = byte(0);
        break;
    case 2:
        c = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        break;
    case 3:
        c = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        break;
    default:
        c = (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        break;
    }
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

} // namespace

QString textOfName(QByteArrayView bytes)
{
    // Most names are plain ASCII, which needs no look at sequences.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Decoded here rather than by Qt, whose UTF-8 reading drops a U+FEFF that begins the text:
    // a name that begins with one is another file than the name without it.
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = sequenceLength(bytes, at); length > 0) {
            appendCharacter(text, bytes, at, length);
            at += length;
        } else {
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
}

bool isForeignByteAt(QStringView text, qsizetype i)
{
    // The low half of a real pair can be U+DC80..U+DCFF too (U+10080, many emoji); it follows
    // its high half, which textOfName never leaves alone.
    return isForeignByte(text[i]) && (i == 0 || !text[i - 1].isHighSurrogate());
}

bool holdsForeignBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isForeignByteAt(text, i))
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
        if (isForeignByteAt(text, i)) {
            bytes += text.sliced(runStart, i - runStart).toUtf8();
            bytes += static_cast<char>(text[i].unicode() - 0xDC00);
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
    for (qsizetype i = 0; i < readable.size(); ++i) {
        if (isForeignByteAt(text, i)) {
            const char16_t byte = text[i].unicode() - 0xDC00;
            readable[i] = byte >= 0xA0 ? QChar(byte) : QChar(QChar::ReplacementCharacter);
        }
    }
    return readable;
}

} // namespace tarvello::platform
