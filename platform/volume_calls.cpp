// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/volume_calls.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <QHash>

#include "platform/volume_calls_system.h"

namespace tarvello::platform {

namespace {

constexpr std::chrono::milliseconds LookInterval{20};

/// A call that runs on a thread of its own.
struct PendingCall
{
    ~PendingCall()
    {
        if (started.load())
            system::releaseThread(thread.load());
    }

    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> started{false};
    std::atomic<std::uintptr_t> thread{0}; // the thread, once it runs
    std::atomic<unsigned> answers{0};      // the answers the call told of (volumeAnswered)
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

/// Waits for the call to end as long as the volume answers it or the system does something for
/// it; false once it has gone VolumeSilenceLimit without either.
bool waitWhileAnswered(PendingCall &call)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSign = Clock::now();
    unsigned lastAnswers = 0;
    QByteArray lastActivity;
    std::unique_lock hold(call.lock);
    for (;;) {
        if (call.ended.wait_for(hold, LookInterval, [&] { return call.done; }))
            return true;
        // A thread that has not run yet is the system's to start, not a silent volume.
        const bool started = call.started.load();
        const std::optional<QByteArray> activity =
            started ? system::threadActivity(call.thread.load()) : std::nullopt;
        const unsigned answers = call.answers.load();
        if (!activity || *activity != lastActivity || answers != lastAnswers) {
            lastActivity = activity.value_or(QByteArray());
            lastAnswers = answers;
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
    const QString volume = system::volumeOf(path);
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
    // Detached: a thread blocked in the system for good is never waited for, at exit neither.
    const bool threaded = system::startDetachedThread([pending, work]() mutable {
        pending->thread.store(system::currentThread());
        pending->started.store(true);
        runningCall = pending.get();
        (*work)();
        runningCall = nullptr;
        finish(*pending);
    });
    if (!threaded) {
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
