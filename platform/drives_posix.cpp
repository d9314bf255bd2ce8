// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QDir>
#include <QHash>
#include <QSet>

#include "platform/drives_system.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/mount_table.h"
#include "platform/native_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

QString driveText(const Volume &volume)
{
    if (volume.label.isEmpty())
        return volume.root;
    return volume.root + u" ["_s + volume.label + u']';
}

namespace system {

namespace {

bool isInside(const QString &root, const QString &path)
{
    if (path == root)
        return true;
    return path.startsWith(root) && (root.endsWith(u'/') || path.at(root.size()) == u'/');
}

// Places where the system keeps its own mounts, which hold no user's files.
bool isSystemPlace(const QString &root)
{
    static const QStringList places{u"/proc"_s, u"/sys"_s,  u"/dev"_s,     u"/run"_s,
                                    u"/snap"_s, u"/boot"_s, u"/var/run"_s, u"/var/lock"_s};
    if (isInside(u"/run/media"_s, root))
        return false; // where removable media are mounted for the desktop user
    return std::any_of(places.begin(), places.end(),
                       [&](const QString &place) { return isInside(place, root); });
}

// File systems that hold no files of anybody's, known by their type, not by asking them.
bool isPseudoFileSystem(const QString &type)
{
    static const QStringList types{
        u"autofs"_s,     u"binfmt_misc"_s, u"bpf"_s,      u"cgroup"_s,   u"cgroup2"_s,    u"configfs"_s,
        u"debugfs"_s,    u"devpts"_s,      u"devtmpfs"_s, u"efivarfs"_s, u"fusectl"_s,    u"hugetlbfs"_s,
        u"mqueue"_s,     u"nsfs"_s,        u"proc"_s,     u"pstore"_s,   u"rpc_pipefs"_s, u"rootfs"_s,
        u"securityfs"_s, u"selinuxfs"_s,   u"sysfs"_s,    u"tracefs"_s,  u"nfsd"_s};
    return types.contains(type);
}

// A file mounted over a file (as containers do for /etc/hosts) is no drive. The kind of the
// mount's root is what the system already knows of it: the path is followed only through what
// the kernel holds already (RESOLVE_CACHED), so that a mount below a volume that stopped
// answering never asks that volume; one whose root cannot be looked at so stays listed as a
// drive, which is not ready when it is opened.
bool isFileMount(const QString &root)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC | O_NOFOLLOW;
    how.resolve = RESOLVE_CACHED | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, systemName(root).constData(), &how, sizeof how);
    if (fd < 0)
        return false;
    struct statx st
    {
    };
    const bool looked = ::statx(int(fd), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &st) == 0;
    ::close(int(fd));
    return looked && (st.stx_mask & STATX_TYPE) && !S_ISDIR(st.stx_mode);
}

// The labels of the disks, by the device that holds each: the names of /dev/disk/by-label,
// where the system writes a character that a name cannot hold as "\x" and two hex digits.
QHash<QString, QString> diskLabels()
{
    QHash<QString, QString> labels;
    DIR *dir = ::opendir("/dev/disk/by-label");
    if (!dir)
        return labels;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray link = QByteArray("/dev/disk/by-label/") + entry->d_name;
        char device[PATH_MAX];
        if (!::realpath(link.constData(), device))
            continue;
        const QByteArray name(entry->d_name);
        QByteArray label;
        for (qsizetype i = 0; i < name.size(); ++i) {
            bool ok = false;
            if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                const int byte = name.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    label.append(static_cast<char>(byte));
                    i += 3;
                    continue;
                }
            }
            label.append(name[i]);
        }
        labels.insert(textOfName(QByteArrayView(device)), QString::fromUtf8(label));
    }
    ::closedir(dir);
    return labels;
}

QString labelOf(const QHash<QString, QString> &labels, const QString &source)
{
    // Only a device's own path is resolved: that asks the device folder, never a volume.
    if (labels.isEmpty() || !source.startsWith(u"/dev/"_s) || source.contains(u"/../"_s))
        return {};
    char device[PATH_MAX];
    if (!::realpath(systemName(source).constData(), device))
        return {};
    return labels.value(textOfName(QByteArrayView(device)));
}

} // namespace

QList<Volume> volumes()
{
    // The kernel's list of mounts, not a question to each volume: one that stopped answering
    // would hold the list up for good.
    QList<Volume> found;
    const QList<Mount> mounted = mounts();
    const QHash<QString, QString> labels = diskLabels();
    // A point mounted over again is listed once; looked up by hash, since a system may hold
    // tens of thousands of mounts.
    QSet<QString> listed;
    listed.reserve(mounted.size());
    for (const Mount &mount : mounted) {
        const QString root = absoluteFolder(mount.point);
        if (listed.contains(root) || isSystemPlace(root) || isPseudoFileSystem(mount.type) ||
            isFileMount(root))
            continue;
        listed.insert(root);
        found.append({root, labelOf(labels, mount.source)});
    }
    if (!listed.contains(u"/"_s))
        found.append({u"/"_s, QString()});
    std::sort(found.begin(), found.end(), [](const Volume &a, const Volume &b) { return a.root < b.root; });
    return found;
}

std::optional<Volume> volumeHolding(const QList<Volume> &volumes, const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString clean = absoluteFolder(path);
    std::optional<Volume> best;
    for (const Volume &volume : volumes) {
        if (isInside(volume.root, clean) && (!best || volume.root.size() > best->root.size()))
            best = volume;
    }
    return best;
}

bool namesVolume(const Volume &volume, const QString &text)
{
    return text == volume.root || text == driveText(volume);
}

QString driveTextOf(const Volume &volume, const QString &)
{
    return volume.root;
}

QString initialFolderOf(const Volume &volume)
{
    // The volume that holds the process's current folder starts there, as a drive does.
    const QString current = absoluteFolder(currentFolder());
    return isInside(volume.root, current) && volumeHolding(tarvello::platform::volumes(), current) == volume
               ? current
               : volume.root;
}

} // namespace system

} // namespace tarvello::platform
