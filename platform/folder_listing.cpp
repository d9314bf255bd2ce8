#include "folder_listing.h"

#include <QDir>

#include <algorithm>
#include <vector>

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
        }
    }
}

bool NamePattern::matches(QStringView name) const
{
    if (m_suffixOnly)
        return name.endsWith(m_suffix, Qt::CaseInsensitive);
    return wildcardMatch(m_pattern, name);
}

QString absoluteFolder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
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

} // namespace tarvello::platform
