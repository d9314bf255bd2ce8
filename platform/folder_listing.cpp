// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_listing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QDir>

#include "platform/file_system.h"
#include "platform/folder_listing_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

namespace tarvello::platform {

namespace {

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
        if (std::all_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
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

QString absoluteFolder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(absolutePath(path)));
}

void sortWithoutCase(QStringList &names)
{
    // Folding each name once keeps the sort of a large folder to plain comparisons.
    struct Keyed
    {
        QString folded;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (QString &name : names) {
        QString folded = name.toCaseFolded();
        keyed.push_back({std::move(folded), std::move(name)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (const int order = a.folded.compare(b.folded); order != 0)
            return order < 0;
        return a.name < b.name;
    });
    names.clear();
    names.reserve(static_cast<qsizetype>(keyed.size()));
    for (Keyed &entry : keyed)
        names.append(std::move(entry.name));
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
