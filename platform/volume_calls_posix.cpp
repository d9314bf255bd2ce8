// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <climits>
#include <mutex>
#include <system_error>
#include <thread>

#include <QByteArray>

#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/mount_table.h"
#include "platform/native_names.h"
#include "platform/volume_calls_system.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The mounts as last read, and the kernel's list kept open: it tells when a mount came or went,
// so that the list is read again only then.
struct KnownMounts
{
    std::mutex lock;
    QList<Mount> mounts;
    int changes = -1;
};

} // namespace

// The mount point that holds the path.
QString volumeOf(const QString &path)
{
    static KnownMounts known;
    const std::lock_guard hold(known.lock);
    bool changed = known.changes < 0;
    if (changed)
        known.changes = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    pollfd watch{known.changes, POLLPRI, 0};
    if (known.changes < 0 || (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))))
        changed = true;
    if (changed)
        known.mounts = mounts();
    return mountPointOf(known.mounts, absoluteFolder(path));
}

// Name by name as the kernel walks it, so that a link on one volume into another is known as
// a call on the other: that is the volume that does not answer when the call hangs there.
void followPath(const QString &path, const std::function<void(const QString &place)> &lookingAt)
{
    constexpr int kMostLinks = 40; // as many as the system itself follows
    QList<QByteArray> names = systemName(absolutePath(path)).split('/');
    QByteArray resolved;
    int links = 0;
    while (!names.isEmpty()) {
        const QByteArray name = names.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            resolved.truncate(qMax<qsizetype>(0, resolved.lastIndexOf('/')));
            continue;
        }
        const QByteArray candidate = resolved + '/' + name;
        lookingAt(textOfName(candidate));
        struct stat st
        {
        };
        if (::lstat(candidate.constData(), &st) != 0)
            return; // the call itself meets what is wrong here
        if (!S_ISLNK(st.st_mode)) {
            resolved = candidate;
            continue;
        }
        if (++links > kMostLinks)
            return;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(candidate.constData(), target.data(), size_t(target.size()));
        if (length <= 0)
            return;
        target.truncate(length);
        if (target.startsWith('/'))
            resolved.clear();
        names = target.split('/') + names;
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
