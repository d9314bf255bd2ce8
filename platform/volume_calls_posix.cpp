#include "volume_calls.h"

#include "folder_listing.h"
#include "mount_table.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

constexpr std::chrono::milliseconds kLookInterval{20};

/// A call that runs on a thread of its own.
struct PendingCall
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::atomic<pid_t> thread{0}; // the thread's id, once it runs
};

/// The latest call on each volume, kept while it has not ended.
struct VolumeCalls
{
    std::mutex lock;
    QHash<QString, std::shared_ptr<PendingCall>> latest;
    // The mounts as last read, and the kernel's list kept open: it tells when a mount came or
    // went, so that the list is read again only then.
    QList<system::Mount> mounts;
    int changes = -1;
};

VolumeCalls &volumeCalls()
{
    static VolumeCalls calls;
    return calls;
}

/// What the system has done for a thread: it runs now, or how often it went to sleep or was
/// set aside. A thread that waits for an answer that never comes shows neither.
struct Activity
{
    bool running = true;
    QByteArray switches;
};

QByteArray valueAfter(const QByteArray &status, const QByteArray &name)
{
    const qsizetype at = status.indexOf('\n' + name);
    if (at < 0)
        return {};
    const qsizetype from = at + 1 + name.size();
    const qsizetype end = status.indexOf('\n', from);
    return status.mid(from, end < 0 ? -1 : end - from).trimmed();
}

Activity activityOf(pid_t thread)
{
    const QByteArray path = "/proc/self/task/" + QByteArray::number(thread) + "/status";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {}; // nothing to tell: counted as work
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    const QByteArray status = '\n' + QByteArray(buffer, got);
    const QByteArray state = valueAfter(status, "State:");
    return {state.startsWith('R'),
            valueAfter(status, "voluntary_ctxt_switches:") + '/' + valueAfter(status, "nonvoluntary_ctxt_switches:")};
}

/// Waits for the call to end as long as the system keeps doing something for it; false once it
/// has gone VolumeSilenceLimit without.
bool waitWhileAnswered(PendingCall &call)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSign = Clock::now();
    QByteArray lastSwitches;
    std::unique_lock hold(call.lock);
    for (;;) {
        if (call.ended.wait_for(hold, kLookInterval, [&] { return call.done; }))
            return true;
        const pid_t thread = call.thread.load();
        // A thread that has not run yet is the system's to start, not a silent volume.
        const Activity now = thread != 0 ? activityOf(thread) : Activity{};
        if (now.running || now.switches != lastSwitches) {
            lastSwitches = now.switches;
            lastSign = Clock::now();
        } else if (Clock::now() - lastSign >= VolumeSilenceLimit) {
            return false;
        }
    }
}

void finish(PendingCall &call)
{
    {
        const std::lock_guard hold(call.lock);
        call.done = true;
    }
    call.ended.notify_all();
}

// The mount point that holds the path; calls.lock is held.
QString volumeOf(VolumeCalls &calls, const QString &path)
{
    bool changed = calls.changes < 0;
    if (changed)
        calls.changes = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    pollfd watch{calls.changes, POLLPRI, 0};
    if (calls.changes < 0 || (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))))
        changed = true;
    if (changed)
        calls.mounts = system::mounts();
    return system::mountPointOf(calls.mounts, absoluteFolder(path));
}

} // namespace

void volumeAnswered()
{
    // The kernel shows every answer as a wake-up of the waiting thread.
}

bool runOnVolume(const QString &path, std::function<void()> call)
{
    VolumeCalls &calls = volumeCalls();
    QString volume;
    std::shared_ptr<PendingCall> earlier;
    {
        const std::lock_guard hold(calls.lock);
        volume = volumeOf(calls, path);
        earlier = calls.latest.value(volume);
    }
    // A volume that has not answered an earlier call yet is asked nothing new: it is not ready.
    if (earlier) {
        const std::lock_guard hold(earlier->lock);
        if (!earlier->done)
            return false;
    }

    auto pending = std::make_shared<PendingCall>();
    {
        const std::lock_guard hold(calls.lock);
        calls.latest.insert(volume, pending);
    }
    auto work = std::make_shared<std::function<void()>>(std::move(call));
    try {
        // Detached: a thread blocked in the system for good is never waited for, at exit neither.
        std::thread([pending, work]() mutable {
            pending->thread.store(static_cast<pid_t>(::gettid()));
            (*work)();
            finish(*pending);
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the call runs here, unwatched.
        (*work)();
        finish(*pending);
    }
    const bool answered = waitWhileAnswered(*pending);
    if (answered) {
        const std::lock_guard hold(calls.lock);
        if (calls.latest.value(volume) == pending)
            calls.latest.remove(volume);
    }
    return answered;
}

} // namespace tarvello::platform
