// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_format.h"

#include <algorithm>
#include <iterator>
#include <string_view>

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
        } else if ((next == 'x' && i + 2 < bytes.size() && isHexDigit(bytes[i + 2])) ||
                   (next >= '0' && next <= '7')) {
            // Qt writes a control character as "\x" and its hex digits, and escapes a digit
            // that follows it, so the digits run to the first byte that is not one. A number
            // too large for one character is no escape Qt wrote: it is kept as it stands.
            const bool hex = next == 'x';
            qsizetype end = i + (hex ? 2 : 1);
            quint32 value = 0;
            for (; end < bytes.size() &&
                   (hex ? isHexDigit(bytes[end]) : bytes[end] >= '0' && bytes[end] <= '7');
                 ++end) {
                if (value <= 0xffff)
                    value = value * (hex ? 16 : 8) + quint32(hex ? hexValue(bytes[end]) : bytes[end] - '0');
            }
            if (value > 0xffff) {
                run += bytes.sliced(i, end - i);
            } else {
                flush();
                text += QChar(char16_t(value));
            }
            i = end - 1;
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
    // Most keys are plain ASCII, which reads as it stands.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) {
            return c > 0 && static_cast<unsigned char>(c) < 0x80 && c != '\\' && c != '%';
        }))
        return QString::fromLatin1(bytes);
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

} // namespace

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

Document::Document(const QByteArray &content)
{
    const qsizetype size = content.size();
    const char *bytes = content.constData();
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += (bytes[next] == '\r' && next + 1 < size && bytes[next + 1] == '\n') ? 2 : 1;
        m_lines.push_back(
            {content.sliced(start, end - start), content.sliced(end, next - end), Kind::Other, {}, {}, 0});
        start = next;
    }
    QString section;
    for (Line &line : m_lines) {
        QByteArrayView bare = line.text;
        qsizetype from = 0;
        // An editor may have put a byte order mark in front, which Qt also passes over.
        if (&line == &m_lines.front() && bare.startsWith("\xef\xbb\xbf"))
            from = 3;
        while (from < bare.size() && isBlank(bare[from]))
            ++from;
        bare = trimmed(bare.sliced(from));
        if (bare.isEmpty() || bare.front() == ';' || bare.front() == '#')
            continue;
        if (bare.front() == '[') {
            const qsizetype close = bare.indexOf(']');
            section = unescapedKey(bare.sliced(1, (close < 0 ? bare.size() : close) - 1));
            if (section.compare(u"General"_s, Qt::CaseInsensitive) == 0)
                section.clear();
            line.kind = Kind::Section;
            line.section = section;
            continue;
        }
        const qsizetype equals = bare.indexOf('=');
        if (equals <= 0)
            continue;
        QString key = unescapedKey(trimmed(bare.first(equals)));
        if (key.isEmpty())
            continue;
        line.kind = Kind::Entry;
        line.section = section;
        line.key = std::move(key);
        line.valueAt = from + equals + 1;
    }
    index();
}

void Document::index()
{
    m_entries.clear();
    m_entries.reserve(qsizetype(m_lines.size()));
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        if (m_lines[size_t(i)].kind == Kind::Entry)
            m_entries.insert({m_lines[size_t(i)].section, m_lines[size_t(i)].key}, i);
    }
}

QByteArray Document::content() const
{
    qsizetype size = 0;
    for (const Line &line : m_lines)
        size += line.text.size() + line.end.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const Line &line : m_lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

std::optional<QString> Document::value(const QString &section, const QString &key) const
{
    const auto found = m_entries.constFind({section, key});
    if (found == m_entries.constEnd())
        return std::nullopt;
    const Line &line = m_lines[size_t(*found)];
    return readValue(QByteArrayView(line.text).sliced(line.valueAt));
}

QByteArray Document::lineEnd() const
{
    // New lines end as the file's own do.
    for (const Line &line : m_lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QByteArrayLiteral("\n");
}

void Document::setValue(const QString &section, const QString &key, const QString &text)
{
    const QByteArray bytes = writeValue(text);
    if (const auto found = m_entries.constFind({section, key}); found != m_entries.constEnd()) {
        // The key as it is spelled, the "=" and the blanks after it stay; only the value changes.
        Line &line = m_lines[size_t(*found)];
        qsizetype at = line.valueAt;
        while (at < line.text.size() && isBlank(line.text[at]))
            ++at;
        line.text = line.text.first(at) + bytes;
        return;
    }
    const QByteArray end = lineEnd();
    Line entry{escapedKey(key) + '=' + bytes, end, Kind::Entry, section, key, 0};
    entry.valueAt = entry.text.indexOf('=') + 1;
    // After the last key of the section's last header, or right after that header.
    qsizetype at = -1;
    for (qsizetype i = qsizetype(m_lines.size()) - 1; i >= 0 && at < 0; --i) {
        const Line &line = m_lines[size_t(i)];
        if (line.kind == Kind::Section && line.section == section) {
            at = i;
            for (qsizetype j = i + 1;
                 j < qsizetype(m_lines.size()) && m_lines[size_t(j)].kind != Kind::Section; ++j) {
                if (m_lines[size_t(j)].kind == Kind::Entry)
                    at = j;
            }
        }
    }
    if (at < 0 && section.isEmpty()) {
        // The keys outside any section before the first header, as Qt writes them under
        // "[General]" at the top; before anything when nothing is there.
        for (qsizetype i = 0; i < qsizetype(m_lines.size()) && m_lines[size_t(i)].kind != Kind::Section;
             ++i) {
            if (m_lines[size_t(i)].kind == Kind::Entry)
                at = i;
        }
        if (at < 0) {
            insertLine(0, std::move(entry));
            return;
        }
    }
    if (at < 0) {
        // A new section at the end, a blank line before it as Qt writes one.
        if (!m_lines.empty() && m_lines.back().end.isEmpty())
            m_lines.back().end = end;
        // After a lone CR the blank line ends in one too, or the two would read as one CR LF.
        if (!m_lines.empty() && !trimmed(m_lines.back().text).isEmpty())
            m_lines.push_back(
                {QByteArray(), m_lines.back().end == "\r" ? QByteArray("\r") : end, Kind::Other, {}, {}, 0});
        m_lines.push_back({'[' + escapedKey(section) + ']', end, Kind::Section, section, {}, 0});
        insertLine(qsizetype(m_lines.size()), std::move(entry));
        return;
    }
    if (m_lines[size_t(at)].end.isEmpty())
        m_lines[size_t(at)].end = end;
    insertLine(at + 1, std::move(entry));
}

void Document::insertLine(qsizetype at, Line line)
{
    // A line put in front of a byte order mark takes the mark, which belongs to the file's start.
    constexpr QByteArrayView mark = "\xef\xbb\xbf";
    if (at == 0 && !m_lines.empty() && m_lines.front().text.startsWith(mark)) {
        m_lines.front().text.remove(0, mark.size());
        m_lines.front().valueAt = std::max<qsizetype>(0, m_lines.front().valueAt - mark.size());
        line.text.prepend(mark.data(), mark.size());
        line.valueAt += mark.size();
    }
    // A lone CR before an empty line that ends in LF would read as one CR LF with it.
    if (line.end == "\r" && at < qsizetype(m_lines.size()) && m_lines[size_t(at)].text.isEmpty() &&
        m_lines[size_t(at)].end.startsWith('\n'))
        line.end = "\r\n";
    for (qsizetype &where : m_entries) {
        if (where >= at)
            ++where;
    }
    if (line.kind == Kind::Entry)
        m_entries.insert({line.section, line.key}, at);
    m_lines.insert(m_lines.begin() + at, std::move(line));
}

bool Document::remove(const QString &section, const QString &key)
{
    const auto before = m_lines.size();
    // A byte order mark in front of the first line stays at the file's start.
    const QByteArray mark = m_lines.empty() || !m_lines.front().text.startsWith("\xef\xbb\xbf")
                                ? QByteArray()
                                : QByteArray("\xef\xbb\xbf");
    std::erase_if(m_lines, [&](const Line &line) {
        return line.kind == Kind::Entry && line.section == section && line.key == key;
    });
    if (m_lines.size() == before)
        return false;
    // A lone CR that now comes before an empty line ending in LF would read as one CR LF.
    for (size_t i = 0; i + 1 < m_lines.size(); ++i) {
        if (m_lines[i].end == "\r" && m_lines[i + 1].text.isEmpty() && m_lines[i + 1].end.startsWith('\n'))
            m_lines[i].end = "\r\n";
    }
    if (!mark.isEmpty() && (m_lines.empty() || !m_lines.front().text.startsWith(mark)))
        m_lines.insert(m_lines.begin(), Line{mark, QByteArray(), Kind::Other, {}, {}, 0});
    index();
    return true;
}

QList<std::pair<QString, QString>> Document::keys() const
{
    QList<std::pair<QString, QString>> keys;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Line &line = m_lines[size_t(i)];
        if (line.kind == Kind::Entry && m_entries.value({line.section, line.key}) == i)
            keys.append({line.section, line.key});
    }
    return keys;
}

} // namespace tarvello::platform::ini
