// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/floor_reads.h"

#include <algorithm>
#include <cstring>

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace tarvello::bench {

namespace {

// Lists a folder straight through readdir for the benchmarks. PlainRead makes the pass with a
// filter, Cartridges or Subfolders, packs the kept names into one buffer and sorts their offsets
// with Before; LastCartridgeListed makes a pass of its own and sorts nothing. A folder that cannot
// be opened gives an empty result.
unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// ASCII letters folded byte by byte, names that differ only in case by their bytes.
bool Before(const char *a, const char *b)
{
    const char *x = a, *y = b;
    // Testing x alone for the end is enough: where b ends first, its NUL differs from a's byte and
    // stops the loop.
    while (*x != '\0' && Folded(*x) == Folded(*y)) {
        ++x;
        ++y;
    }
    if (Folded(*x) != Folded(*y))
        return Folded(*x) < Folded(*y);
    return std::strcmp(a, b) < 0;
}

template <typename Keep> PlainNames PlainRead(const QString &folder, Keep keep)
{
    PlainNames names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || !keep(dir, entry))
            continue;
        // Offsets, not pointers, because the buffer may move as it grows: "a.gb" and "b.gb" begin
        // at 0 and 5, each NUL included.
        names.starts.push_back(names.bytes.size());
        names.bytes.append(entry->d_name, std::strlen(entry->d_name) + 1);
    }
    ::closedir(dir);
    // Taken after the last append, so it stays valid while the sort moves only the offsets.
    const char *const bytes = names.bytes.data();
    std::sort(names.starts.begin(), names.starts.end(),
              [bytes](std::size_t a, std::size_t b) { return Before(bytes + a, bytes + b); });
    return names;
}

bool EndsWithGb(const char *name)
{
    const std::size_t size = std::strlen(name);
    return size >= 3 && name[size - 3] == '.' && Folded(name[size - 2]) == 'g' &&
           Folded(name[size - 1]) == 'b';
}

struct Cartridges
{
    bool operator()(DIR *, const dirent *entry) const
    {
        return entry->d_type == DT_REG && EndsWithGb(entry->d_name);
    }
};

struct Subfolders
{
    bool operator()(DIR *dir, const dirent *entry) const
    {
        // The entry's own type spares a stat call; only links and entries of unreported type go on
        // to one.
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
            return entry->d_type == DT_DIR;
        struct stat st
        {
        };
        // With flags 0 the link is followed, so a link to a folder is kept and a dangling one is
        // left out.
        return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
};

} // namespace

PlainNames PlainCartridgeRead(const QString &folder)
{
    return PlainRead(folder, Cartridges{});
}

PlainNames PlainSubfolderRead(const QString &folder)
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
        if (EndsWithGb(entry->d_name))
            last.assign(entry->d_name);
    }
    ::closedir(dir);
    return QFile::decodeName(QByteArray::fromStdString(last));
}

} // namespace tarvello::bench
