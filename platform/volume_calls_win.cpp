#include "volume_calls.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

constexpr std::chrono::milliseconds LookInterval{20};

/// A call that runs on a thread of its own.
struct PendingCall
{
    ~PendingCall()
    {
        if (HANDLE thread = this->thread.load())
            CloseHandle(thread);
    }

    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> started{false};
    std::atomic<HANDLE> thread{nullptr}; // the thread, for its processor time
    std::atomic<unsigned> answers{0};    // what the call told of the volume's answers
};

// The call that runs on this thread, for volumeAnswered.
thread_local PendingCall *runningCall = nullptr;

/// The latest call on each volume, kept while it has not ended.
struct VolumeCalls
{
    std::mutex lock;
    QHash<QString, std::shared_ptr<PendingCall>> latest;
};

VolumeCalls &volumeCalls()
{
    static VolumeCalls calls;
    return calls;
}

// The volume that holds the path: its drive ("C:"), or its share ("//server/share"). Worked out
// from the path alone, so that asking it asks no volume.
QString volumeOf(const QString &path)
{
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (absolute.startsWith(u"//"_s)) {
        const qsizetype server = absolute.indexOf(u'/', 2);
        const qsizetype share = server < 0 ? -1 : absolute.indexOf(u'/', server + 1);
        return (share < 0 ? absolute : absolute.left(share)).toLower();
    }
    return absolute.left(2).toUpper();
}

// The processor time the thread has had, or nothing known.
quint64 timeOf(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (thread == nullptr || !GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME &time) { return quint64(time.dwHighDateTime) << 32 | time.dwLowDateTime; };
    return ticks(kernel) + ticks(user);
}

/// Waits for the call to end as long as the volume answers it or the system works for it;
/// false once it has gone VolumeSilenceLimit without either.
bool waitWhileAnswered(PendingCall &call)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSign = Clock::now();
    unsigned lastAnswers = 0;
    quint64 lastTime = 0;
    std::unique_lock hold(call.lock);
    for (;;) {
        if (call.ended.wait_for(hold, LookInterval, [&] { return call.done; }))
            return true;
        const unsigned answers = call.answers.load();
        const quint64 time = timeOf(call.thread.load());
        // A thread that has not run yet is the system's to start, not a silent volume.
        if (!call.started.load() || answers != lastAnswers || time != lastTime) {
            lastAnswers = answers;
            lastTime = time;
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

} // namespace

void volumeAnswered()
{
    if (runningCall != nullptr)
        ++runningCall->answers;
}

bool runOnVolume(const QString &path, std::function<void()> call)
{
    VolumeCalls &calls = volumeCalls();
    const QString volume = volumeOf(path);
    std::shared_ptr<PendingCall> earlier;
    {
        const std::lock_guard hold(calls.lock);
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
            pending->thread.store(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentThreadId()));
            pending->started.store(true);
            runningCall = pending.get();
            (*work)();
            runningCall = nullptr;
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
