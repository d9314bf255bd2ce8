// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/floor_reads.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QFile>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tarvello::bench {

namespace {

// Each name folded once, then plain comparisons: the cheapest case-free sort of QStrings.
QStringList SortedWithoutCase(std::vector<std::pair<QString, QString>> &keyed)
{
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (const int order = a.first.compare(b.first); order != 0)
            return order < 0;
        return a.second < b.second;
    });
    QStringList names;
    names.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto &entry : keyed)
        names.append(std::move(entry.second));
    return names;
}

template <typename Keep> QStringList PlainRead(const QString &folder, Keep keep)
{
    std::vector<std::pair<QString, QString>> keyed;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || !keep(dir, entry))
            continue;
        QString name = QFile::decodeName(entry->d_name);
        if (!keep.byName(name))
            continue;
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    }
    ::closedir(dir);
    return SortedWithoutCase(keyed);
}

struct Cartridges
{
    bool operator()(DIR *, const dirent *entry) const { return entry->d_type == DT_REG; }
    bool byName(const QString &name) const { return name.endsWith(u".gb"_s, Qt::CaseInsensitive); }
};

struct Subfolders
{
    bool operator()(DIR *dir, const dirent *entry) const
    {
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
            return entry->d_type == DT_DIR;
        struct stat st
        {
        };
        return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    bool byName(const QString &) const { return true; }
};

} // namespace

QStringList PlainCartridgeRead(const QString &folder)
{
    return PlainRead(folder, Cartridges{});
}

QStringList PlainSubfolderRead(const QString &folder)
{
    return PlainRead(folder, Subfolders{});
}

QString LastCartridgeListed(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    std::string last;
    while (const dirent *entry = ::readdir(dir)) {
        const std::size_t size = std::strlen(entry->d_name);
        if (size >= 3 && ::strncasecmp(entry->d_name + size - 3, ".gb", 3) == 0)
            last.assign(entry->d_name, size);
    }
    ::closedir(dir);
    return QFile::decodeName(QByteArray::fromStdString(last));
}

} // namespace tarvello::bench
