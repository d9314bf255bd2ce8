// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <QDir>

#include "platform/file_system.h"
#include "platform/folder_listing_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

namespace tarvello::platform {

namespace {

bool isAsciiName(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Iterative wildcard match with one step back to the latest "*": linear for the patterns a
// file list uses, and never recursive.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

NamePattern::NamePattern(QString pattern) : m_pattern(std::move(pattern))
{
    if (m_pattern.startsWith(u'*')) {
        const QStringView rest = QStringView(m_pattern).mid(1);
        if (!rest.contains(u'*') && !rest.contains(u'?')) {
            m_suffixOnly = true;
            m_suffix = rest.toString();
            if (std::all_of(m_suffix.begin(), m_suffix.end(), [](QChar c) { return c.unicode() < 0x80; }))
                m_asciiSuffix = m_suffix.toLatin1().toLower();
        }
    }
}

bool NamePattern::matches(QStringView name) const
{
    if (m_suffixOnly)
        return name.endsWith(m_suffix, Qt::CaseInsensitive);
    return wildcardMatch(m_pattern, name);
}

bool NamePattern::matchesName(QByteArrayView name) const
{
    if (m_suffixOnly && !m_asciiSuffix.isEmpty() && name.size() >= m_asciiSuffix.size()) {
        // An ASCII suffix that the last bytes spell in any case is a match; a name with other
        // bytes than ASCII may still match through a letter whose case folds to ASCII.
        const QByteArrayView end = name.last(m_asciiSuffix.size());
        bool same = true;
        for (qsizetype i = 0; i < end.size() && same; ++i) {
            char c = end[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == m_asciiSuffix[i];
        }
        if (same)
            return true;
        if (isAsciiName(name))
            return false;
    }
    return matches(textOfName(name));
}

void FolderListing::add(QByteArrayView name, bool folder)
{
    m_entries += folder ? 'd' : 'f';
    m_entries += name;
    m_entries += '\0';
}

void FolderListing::clear()
{
    m_entries.clear();
}

namespace {

// Calls `use` with each name of the kind, in the order the folder listed them.
template <typename Use> void forEachName(const QByteArray &entries, char kind, Use use)
{
    const char *at = entries.constData();
    const char *const end = at + entries.size();
    while (at < end) {
        const qsizetype size = static_cast<qsizetype>(std::strlen(at + 1));
        if (*at == kind)
            use(QByteArrayView(at + 1, size));
        at += size + 2;
    }
}

} // namespace

QStringList FolderListing::folders() const
{
    QStringList names;
    forEachName(m_entries, 'd', [&](QByteArrayView name) { names.append(textOfName(name)); });
    return names;
}

QStringList FolderListing::files(const NamePattern &pattern) const
{
    QStringList names;
    forEachName(m_entries, 'f', [&](QByteArrayView name) {
        if (pattern.matchesName(name))
            names.append(textOfName(name));
    });
    return names;
}

namespace {

char16_t foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : char16_t(static_cast<unsigned char>(c));
}

// A name to sort is where it begins in the list's buffer: an ASCII name by its bytes alone,
// since folding its letters byte by byte and comparing the bytes orders it as folding and
// comparing its text does. Any other name is sorted by its text and that text folded, made once
// and kept aside; its place is then -1 - its place there.
using NamePlace = qsizetype;

struct DecodedName
{
    qsizetype at;
    QString folded;
    QString text;
};

// Compares two runs of UTF-16 units, or of ASCII bytes taken as units, as QString compares.
template <typename A, typename B> int compareUnits(qsizetype sizeA, A unitA, qsizetype sizeB, B unitB)
{
    const qsizetype common = std::min(sizeA, sizeB);
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = unitA(i), b = unitB(i);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return sizeA < sizeB ? -1 : sizeA > sizeB ? 1 : 0;
}

// The entry's text, folded or as it is, as a length and a way to read each unit.
template <typename Use>
int withUnits(const char *bytes, NamePlace entry, const std::vector<DecodedName> &decoded, bool folded,
              Use use)
{
    if (entry >= 0) {
        const char *name = bytes + entry;
        const auto size = static_cast<qsizetype>(std::strlen(name));
        if (folded)
            return use(size, [name](qsizetype i) { return foldedAscii(name[i]); });
        return use(size, [name](qsizetype i) { return char16_t(static_cast<unsigned char>(name[i])); });
    }
    const DecodedName &names = decoded[static_cast<size_t>(-1 - entry)];
    const QString &text = folded ? names.folded : names.text;
    return use(text.size(), [&text](qsizetype i) { return text[i].unicode(); });
}

// The folded texts, then the texts themselves, where one of the two names is not ASCII.
bool textSortsBefore(const char *bytes, NamePlace a, NamePlace b, const std::vector<DecodedName> &decoded)
{
    for (const bool folded : {true, false}) {
        const int order = withUnits(bytes, a, decoded, folded, [&](qsizetype sizeA, auto unitA) {
            return withUnits(bytes, b, decoded, folded, [&](qsizetype sizeB, auto unitB) {
                return compareUnits(sizeA, unitA, sizeB, unitB);
            });
        });
        if (order != 0)
            return order < 0;
    }
    return false;
}

// Each byte with its ASCII letter folded, looked up rather than tested in the sort's inner loop.
constexpr std::array<unsigned char, 256> FoldedBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return table;
}();

// Two ASCII names: folded byte by byte, then by the bytes themselves.
inline bool asciiSortsBefore(const char *a, const char *b)
{
    const auto *x = reinterpret_cast<const unsigned char *>(a);
    const auto *y = reinterpret_cast<const unsigned char *>(b);
    while (*x != 0 && FoldedBytes[*x] == FoldedBytes[*y]) {
        ++x;
        ++y;
    }
    if (FoldedBytes[*x] != FoldedBytes[*y])
        return FoldedBytes[*x] < FoldedBytes[*y];
    return std::strcmp(a, b) < 0;
}

// An ASCII name's first 16 bytes folded, as two numbers that order as the bytes do (a name that
// ends sooner is padded with zeros, below any byte), so that most comparisons of the sort never
// reach the names themselves, spread as they are over a large buffer.
struct SortEntry
{
    quint64 first = 0;
    quint64 second = 0;
    NamePlace place;
};

SortEntry asciiEntry(QByteArrayView name, NamePlace place)
{
    SortEntry entry{0, 0, place};
    for (qsizetype i = 0; i < 16; ++i) {
        const quint64 byte = i < name.size() ? FoldedBytes[static_cast<unsigned char>(name[i])] : 0;
        quint64 &half = i < 8 ? entry.first : entry.second;
        half = half << 8 | byte;
    }
    return entry;
}

} // namespace

template <typename Keep> NameList FolderListing::sorted(char kind, Keep keep) const
{
    // The names kept go into a buffer of their own, one after another, so that the sort reads
    // as little memory as it can and the list holds no name it does not show.
    NameList list;
    std::vector<SortEntry> entries;
    std::vector<DecodedName> decoded;
    forEachName(m_entries, kind, [&](QByteArrayView name) {
        if (!keep(name))
            return;
        const qsizetype at = list.m_bytes.size();
        list.m_bytes.append(name.data(), name.size() + 1); // with the NUL that ends it
        if (isAsciiName(name)) {
            entries.push_back(asciiEntry(name, at));
            return;
        }
        entries.push_back({0, 0, -1 - static_cast<NamePlace>(decoded.size())});
        QString text = textOfName(name);
        QString folded = text.toCaseFolded();
        decoded.push_back({at, std::move(folded), std::move(text)});
    });
    const char *const bytes = list.m_bytes.constData();
    std::sort(entries.begin(), entries.end(), [bytes, &decoded](const SortEntry &a, const SortEntry &b) {
        if (a.place < 0 || b.place < 0)
            return textSortsBefore(bytes, a.place, b.place, decoded);
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        return asciiSortsBefore(bytes + a.place, bytes + b.place);
    });
    list.m_starts.reserve(entries.size());
    for (const SortEntry &entry : entries)
        list.m_starts.push_back(entry.place >= 0 ? entry.place
                                                 : decoded[static_cast<size_t>(-1 - entry.place)].at);
    return list;
}

NameList FolderListing::sortedFolders() const
{
    return sorted('d', [](QByteArrayView) { return true; });
}

NameList FolderListing::sortedFiles(const NamePattern &pattern) const
{
    return sorted('f', [&pattern](QByteArrayView name) { return pattern.matchesName(name); });
}

QByteArrayView NameList::nameAt(qsizetype i) const
{
    const char *name = m_bytes.constData() + m_starts[static_cast<size_t>(i)];
    return QByteArrayView(name, static_cast<qsizetype>(std::strlen(name)));
}

QString NameList::textAt(qsizetype i) const
{
    return textOfName(nameAt(i));
}

qsizetype NameList::indexOf(QStringView text) const
{
    // Only a text that textOfName can make names a file; it makes it from one set of bytes alone.
    const QByteArray bytes = systemName(text);
    if (textOfName(bytes) != text)
        return -1;
    for (qsizetype i = 0; i < size(); ++i) {
        if (nameAt(i) == QByteArrayView(bytes))
            return i;
    }
    return -1;
}

QString absoluteFolder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(absolutePath(path)));
}

namespace {

RunTimeError notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

} // namespace

// A folder on a volume that stopped answering is a device that is not there.
Result<FolderListing> readFolder(const QString &folder)
{
    return askVolume<Result<FolderListing>>(folder, [folder] { return system::readFolderNow(folder); })
        .value_or(notAnswering());
}

Outcome openFolder(const QString &folder)
{
    return askVolume<Outcome>(folder, [folder] { return system::openFolderNow(folder); })
        .value_or(notAnswering());
}

Outcome deleteFile(const QString &path)
{
    return askVolume<Outcome>(path, [path] { return system::deleteFileNow(path); }).value_or(notAnswering());
}

} // namespace tarvello::platform
