// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <climits>
#include <mutex>
#include <system_error>
#include <thread>

#include <QByteArray>
#include <QHash>

#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/mount_table.h"
#include "platform/native_names.h"
#include "platform/volume_calls_system.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::system {

namespace {

QByteArray valueAfter(const QByteArray &status, const QByteArray &name)
{
    const qsizetype at = status.indexOf('\n' + name);
    if (at < 0)
        return {};
    const qsizetype from = at + 1 + name.size();
    const qsizetype end = status.indexOf('\n', from);
    return status.mid(from, end < 0 ? -1 : end - from).trimmed();
}

// The mount points as last read, by their bytes, and the kernel's list kept open: it tells when
// a mount came or went, so that the list is read again only then.
struct KnownMounts
{
    std::mutex lock;
    QHash<QByteArray, QString> points; // the bytes of each mount point, and its text
    int changes = -1;
};

/// The mount points as they are now; a path's volume is the longest of them it lies in.
QHash<QByteArray, QString> mountPoints()
{
    static KnownMounts known;
    const std::lock_guard hold(known.lock);
    bool changed = known.changes < 0;
    if (changed)
        known.changes = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    pollfd watch{known.changes, POLLPRI, 0};
    if (known.changes < 0 || (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))))
        changed = true;
    if (changed) {
        known.points.clear();
        for (const Mount &mount : mounts())
            known.points.insert(systemName(mount.point), mount.point);
    }
    return known.points;
}

} // namespace

// The mount point that holds the path: the path itself or the nearest folder above it that is
// one, looked up folder by folder, so that many mounts cost no more than a few.
QString volumeOf(const QString &path)
{
    const QHash<QByteArray, QString> points = mountPoints();
    QByteArray place = systemName(absoluteFolder(path));
    while (place.size() > 1) {
        if (const auto found = points.constFind(place); found != points.cend())
            return *found;
        place.truncate(qMax<qsizetype>(1, place.lastIndexOf('/')));
    }
    return u"/"_s;
}

namespace {

/// The name in the path from `next` to the separator after it, which `next` then passes; empty
/// between two separators.
QByteArrayView takeName(const QByteArray &path, qsizetype &next)
{
    qsizetype end = path.indexOf('/', next);
    if (end < 0)
        end = path.size();
    const QByteArrayView name = QByteArrayView(path).sliced(next, end - next);
    next = end + 1;
    return name;
}

/// Looks at the path in one go, as long as it leads through no link; false otherwise, or when it
/// cannot be looked at (the kernel says which).
bool looksThroughNoLink(const QByteArray &path)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how);
    if (fd < 0)
        return false;
    ::close(int(fd));
    return true;
}

/// followPath for a path that leads through no link, in one look per volume on the way (each
/// mount point is told before the look that goes into it), far fewer than one a name: false when
/// the kernel finds a link, or anything else wrong, on the way, for followPath to go name by name.
bool followWithoutLinks(const QByteArray &path, const QHash<QByteArray, QString> &points,
                        const std::function<void(const QString &place)> &lookingAt)
{
    QByteArray walked; // the names so far
    bool told = false; // a place has been told
    for (qsizetype next = 0; next < path.size();) {
        const QByteArrayView name = takeName(path, next);
        if (name.isEmpty())
            continue;
        if (name == "." || name == "..")
            return false; // a step up goes where the links on the way lead: looked at name by name
        const qsizetype before = walked.size();
        walked.append('/').append(name);
        if (told && !points.contains(walked))
            continue;
        // Everything before this mount point lies on the volume told last.
        if (told && !looksThroughNoLink(walked.left(before)))
            return false;
        lookingAt(textOfName(walked));
        told = true;
    }
    return !told || looksThroughNoLink(walked);
}

} // namespace

// Name by name as the kernel walks it, so that a link on one volume into another is known as
// a call on the other: that is the volume that does not answer when the call hangs there. The
// place is told where the volume can change (a mount point, a link, a step up), which is enough
// for the volume that a place names.
void followPath(const QString &path, const std::function<void(const QString &place)> &lookingAt)
{
    constexpr int kMostLinks = 40; // as many as the system itself follows
    const QHash<QByteArray, QString> points = mountPoints();
    QByteArray names = systemName(absolutePath(path));
    if (followWithoutLinks(names, points, lookingAt))
        return;
    qsizetype next = 0; // where the names not looked at yet begin
    QByteArray resolved;
    bool tell = true; // the first place is told, and the first after a link or a step up
    int links = 0;
    while (next < names.size()) {
        const QByteArrayView name = takeName(names, next);
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            resolved.truncate(qMax<qsizetype>(0, resolved.lastIndexOf('/')));
            tell = true;
            continue;
        }
        const qsizetype parent = resolved.size();
        resolved.append('/').append(name);
        if (tell || points.contains(resolved))
            lookingAt(textOfName(resolved));
        tell = false;
        struct stat st
        {
        };
        if (::lstat(resolved.constData(), &st) != 0)
            return; // the call itself meets what is wrong here
        if (!S_ISLNK(st.st_mode))
            continue;
        if (++links > kMostLinks)
            return;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(resolved.constData(), target.data(), size_t(target.size()));
        if (length <= 0)
            return;
        target.truncate(length);
        resolved.truncate(target.startsWith('/') ? 0 : parent);
        names = target + '/' + names.mid(next);
        next = 0;
        tell = true;
    }
}

bool startDetachedThread(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// Linux keeps the user and the capabilities per thread.
QByteArray threadPowers()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct powers[2]{};
    (void)::syscall(SYS_capget, &header, powers);
    const unsigned users[] = {::geteuid(), ::getegid()};
    return QByteArray(reinterpret_cast<const char *>(powers), sizeof powers) +
           QByteArray(reinterpret_cast<const char *>(users), sizeof users);
}

std::uintptr_t currentThread()
{
    return static_cast<std::uintptr_t>(::gettid());
}

void releaseThread(std::uintptr_t) {}

// How often the thread went to sleep or was set aside; nothing while it runs.
std::optional<QByteArray> threadActivity(std::uintptr_t thread)
{
    const QByteArray path = "/proc/self/task/" + QByteArray::number(quint64(thread)) + "/status";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt; // nothing to tell: counted as work
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    const QByteArray status = '\n' + QByteArray(buffer, got);
    if (valueAfter(status, "State:").startsWith('R'))
        return std::nullopt;
    return valueAfter(status, "voluntary_ctxt_switches:") + '/' +
           valueAfter(status, "nonvoluntary_ctxt_switches:");
}

} // namespace tarvello::platform::system
