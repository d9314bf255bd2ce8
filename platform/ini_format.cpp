// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_format.h"

#include <iterator>
#include <string_view>

#include <QIODevice>

#include "platform/native_names.h"

using namespace Qt::StringLiterals;

namespace tarvello::platform::ini {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The escapes of one character that Qt reads, as C has them; 0 for any other character.
char16_t simpleEscape(char c)
{
    constexpr std::string_view from = "\\\"'?abfnrtv";
    constexpr char16_t to[] = {u'\\', u'"', u'\'', u'?', u'\a', u'\b', u'\f', u'\n', u'\r', u'\t', u'\v'};
    static_assert(from.size() == std::size(to));
    const size_t at = c == '\0' ? std::string_view::npos : from.find(c);
    return at == std::string_view::npos ? 0 : to[at];
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && (isBlank(bytes[to - 1]) || bytes[to - 1] == '\r'))
        --to;
    return bytes.sliced(from, to - from);
}

// A value in double quotes as a whole, as Qt writes one with a comma, a semicolon, an equals
// sign or blanks at an end: the closing quote is the last byte and is not escaped.
bool isQuotedWhole(QByteArrayView bytes)
{
    if (bytes.size() < 2 || bytes.front() != '"' || bytes.back() != '"')
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = bytes.size() - 2; i > 0 && bytes[i] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

QString unescaped(QByteArrayView bytes)
{
    QString text;
    QByteArray run; // bytes taken as they stand, read as names are read
    const auto flush = [&] {
        text += textOfName(run);
        run.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\\' || i + 1 == bytes.size()) {
            run += c;
            continue;
        }
        const char next = bytes[i + 1];
        const char16_t escaped = simpleEscape(next);
        if (escaped != 0) {
            flush();
            text += QChar(escaped);
            ++i;
        } else if (next == 'x' && i + 2 < bytes.size() && isHexDigit(bytes[i + 2])) {
            // Qt writes a control character as "\x" and its hex digits, and escapes a digit
            // that follows it, so the digits run to the first byte that is not one.
            flush();
            quint32 value = 0;
            for (i += 2; i < bytes.size() && isHexDigit(bytes[i]); ++i)
                value = value * 16 + quint32(hexValue(bytes[i]));
            text += QChar(char16_t(value));
            --i;
        } else if (next >= '0' && next <= '7') {
            flush();
            quint32 value = 0;
            for (++i; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '7'; ++i)
                value = value * 8 + quint32(bytes[i] - '0');
            text += QChar(char16_t(value));
            --i;
        } else {
            // A backslash before anything else is a character of the value, as in "C:\games".
            run += c;
        }
    }
    flush();
    return text;
}

// Keys and section names as Qt writes them: letters, digits, "-", "_" and "." as they are,
// "/" as "\", any other character as "%XX" (below 100h) or "%UXXXX".
QString unescapedKey(QByteArrayView bytes)
{
    QString key;
    QByteArray run;
    const auto flush = [&] {
        key += textOfName(run);
        run.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            run += '/';
        } else if (c == '%' && i + 5 < bytes.size() && bytes[i + 1] == 'U' && isHexDigit(bytes[i + 2]) &&
                   isHexDigit(bytes[i + 3]) && isHexDigit(bytes[i + 4]) && isHexDigit(bytes[i + 5])) {
            flush();
            key += QChar(char16_t(hexValue(bytes[i + 2]) << 12 | hexValue(bytes[i + 3]) << 8 |
                                  hexValue(bytes[i + 4]) << 4 | hexValue(bytes[i + 5])));
            i += 5;
        } else if (c == '%' && i + 2 < bytes.size() && isHexDigit(bytes[i + 1]) && isHexDigit(bytes[i + 2])) {
            flush();
            key += QChar(char16_t(hexValue(bytes[i + 1]) << 4 | hexValue(bytes[i + 2])));
            i += 2;
        } else {
            run += c;
        }
    }
    flush();
    return key;
}

QByteArray escapedKey(const QString &key)
{
    QByteArray bytes;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '_' || u == '.') {
            bytes += char(u);
        } else if (u == '/') {
            bytes += '\\';
        } else if (u < 0x100) {
            bytes += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            bytes += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
    return bytes;
}

QByteArray valueBytes(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<StoredValue>())
        return value.value<StoredValue>().bytes;
    if (value.typeId() == QMetaType::QStringList)
        return writeValue(value.toStringList().join(u", "_s));
    if (!value.isValid())
        return "@Invalid()";
    return writeValue(value.toString());
}

} // namespace

QString textOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<StoredValue>())
        return value.value<StoredValue>().text;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u", "_s);
    return value.toString();
}

QString readValue(QByteArrayView bytes)
{
    bytes = trimmed(bytes);
    if (isQuotedWhole(bytes))
        bytes = bytes.sliced(1, bytes.size() - 2);
    QString text = unescaped(bytes);
    // Qt marks a text that begins with "@" by a second one, and can wrap a value in a type.
    if (text.startsWith(u"@@"_s))
        return text.mid(1);
    if (text == u"@Invalid()"_s)
        return QString();
    for (const QString &prefix : {u"@String("_s, u"@ByteArray("_s}) {
        if (text.startsWith(prefix) && text.endsWith(u')'))
            return text.sliced(prefix.size(), text.size() - prefix.size() - 1);
    }
    return text;
}

QByteArray writeValue(const QString &text)
{
    QByteArray bytes;
    bool quoted = text.startsWith(u' ') || text.endsWith(u' ');
    bool escapeHexDigit = false; // a hex digit right after "\x.." must not read as part of it
    if (text.startsWith(u'@'))
        bytes += '@';
    const QByteArray exact = systemName(text);
    for (const char c : exact) {
        const auto u = static_cast<unsigned char>(c);
        const bool wasEscapeHex = escapeHexDigit;
        escapeHexDigit = false;
        if (c == '\\' || c == '"') {
            bytes += '\\';
            bytes += c;
            continue;
        }
        if (const qsizetype named = QByteArrayView("\n\r\t").indexOf(c); named >= 0) {
            bytes += '\\';
            bytes += "nrt"[named];
            continue;
        }
        if (c == ',' || c == ';' || c == '=')
            quoted = true;
        if (u < 0x20) {
            bytes += "\\x" + QByteArray::number(u, 16);
            escapeHexDigit = true;
        } else if (wasEscapeHex && isHexDigit(c)) {
            bytes += "\\x" + QByteArray::number(u, 16);
            escapeHexDigit = true;
        } else {
            bytes += c;
        }
    }
    return quoted ? '"' + bytes + '"' : bytes;
}

bool readFile(QIODevice &device, QSettings::SettingsMap &map)
{
    QByteArray content = device.readAll();
    // An editor may have put a byte order mark in front, which Qt also passes over.
    if (content.startsWith("\xef\xbb\xbf"))
        content.remove(0, 3);
    QString section;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        const QByteArrayView line = QByteArrayView(content).sliced(start, end - start);
        start = end + 1;
        const QByteArrayView bare = trimmed(line);
        if (bare.isEmpty() || bare.front() == ';' || bare.front() == '#')
            continue;
        if (bare.front() == '[') {
            const qsizetype end = bare.indexOf(']');
            section = unescapedKey(bare.sliced(1, (end < 0 ? bare.size() : end) - 1));
            if (section.compare(u"General"_s, Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const qsizetype equals = bare.indexOf('=');
        if (equals <= 0)
            continue;
        const QString key = unescapedKey(trimmed(bare.first(equals)));
        if (key.isEmpty())
            continue;
        const QByteArrayView raw = trimmed(bare.sliced(equals + 1));
        map.insert(section.isEmpty() ? key : section + u'/' + key,
                   QVariant::fromValue(StoredValue{readValue(raw), raw.toByteArray()}));
    }
    return true;
}

bool writeFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    // The keys outside any section first, under [General], as Qt writes them; then each
    // section with its keys in order.
    QByteArray content;
    QString current;
    bool first = true;
    for (const bool general : {true, false}) {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const qsizetype slash = it.key().indexOf(u'/');
            if ((slash < 0) != general)
                continue;
            const QString section = general ? u"General"_s : it.key().left(slash);
            if (first || section != current) {
                if (!first)
                    content += '\n';
                content += '[' + escapedKey(section) + "]\n";
                current = section;
                first = false;
            }
            content += escapedKey(general ? it.key() : it.key().mid(slash + 1)) + '=' +
                       valueBytes(it.value()) + '\n';
        }
    }
    return device.write(content) == content.size();
}

} // namespace tarvello::platform::ini
