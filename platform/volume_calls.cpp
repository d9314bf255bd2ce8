// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/volume_calls.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <QHash>
#include <QObject>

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
    std::atomic<bool> givenUp{false};      // its wait ended before it did
    // Where the call's thread looks now, as it follows the path (under lock).
    QString place;
    bool placeChanged = false;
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

bool callPending(const QString &volume);

std::atomic<VolumeWaiting *> g_waiting{nullptr};

/// Waits for the call to end as long as the volume answers it or the system does something for
/// it; false once it has gone VolumeSilenceLimit without either, or the user gave the wait up.
/// Past a glance the windows show the wait, and go on painting while it lasts.
bool waitWhileAnswered(PendingCall &call, const QString &volume, QString &onVolume)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    Clock::time_point lastSign = begun;
    unsigned lastAnswers = 0;
    QByteArray lastActivity;
    VolumeWaiting *const waiting = g_waiting.load();
    const bool shown = waiting != nullptr && waiting->shows();
    bool showing = false;
    std::unique_lock hold(call.lock);
    const auto over = [&](bool answered) {
        if (showing) {
            hold.unlock();
            waiting->end();
        }
        return answered;
    };
    for (;;) {
        if (!showing) {
            if (call.ended.wait_for(hold, LookInterval, [&] { return call.done; }))
                return over(true);
            if (shown && Clock::now() - begun >= VolumeGlance) {
                hold.unlock();
                waiting->begin();
                hold.lock();
                showing = true;
            }
        } else {
            if (call.done)
                return over(true);
            hold.unlock();
            const bool keep = waiting->keepWaiting(LookInterval);
            hold.lock();
            if (call.done)
                return over(true);
            if (!keep)
                return over(false);
        }
        // A path that leads into a volume whose earlier call still hangs (a link) ends at once.
        if (call.placeChanged) {
            call.placeChanged = false;
            const QString place = call.place;
            hold.unlock();
            onVolume = system::volumeOf(place);
            const bool blocked = onVolume != volume && callPending(onVolume);
            hold.lock();
            if (blocked && !call.done)
                return over(false);
        }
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
            return over(false);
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

/// True while the latest call on the volume has not ended.
bool callPending(const QString &volume)
{
    VolumeCalls &calls = volumeCalls();
    std::shared_ptr<PendingCall> earlier;
    {
        const std::lock_guard hold(calls.lock);
        earlier = calls.latest.value(volume);
    }
    if (!earlier)
        return false;
    const std::lock_guard hold(earlier->lock);
    return !earlier->done;
}

} // namespace

void setVolumeWaiting(VolumeWaiting *waiting)
{
    g_waiting.store(waiting);
}

bool volumeBusy(const QString &path)
{
    return callPending(system::volumeOf(path));
}

void volumeAnswered()
{
    if (runningCall != nullptr)
        ++runningCall->answers;
}

bool volumeCallGivenUp()
{
    return runningCall != nullptr && runningCall->givenUp.load();
}

bool runOnVolume(const QString &path, std::function<void()> call)
{
    // A call made by a call already on a volume's thread is watched by that call's wait.
    if (runningCall != nullptr) {
        call();
        ++runningCall->answers;
        return true;
    }
    VolumeCalls &calls = volumeCalls();
    const QString volume = system::volumeOf(path);
    // A volume that has not answered an earlier call yet is asked nothing new: it is not ready.
    if (callPending(volume))
        return false;

    auto pending = std::make_shared<PendingCall>();
    {
        const std::lock_guard hold(calls.lock);
        calls.latest.insert(volume, pending);
    }
    auto work = std::make_shared<std::function<void()>>(std::move(call));
    // Detached: a thread blocked in the system for good is never waited for, at exit neither.
    const bool threaded = system::startDetachedThread([pending, work, path]() mutable {
        pending->thread.store(system::currentThread());
        pending->started.store(true);
        runningCall = pending.get();
        system::followPath(path, [&pending](const QString &place) {
            const std::lock_guard hold(pending->lock);
            pending->place = place;
            pending->placeChanged = true;
        });
        (*work)();
        runningCall = nullptr;
        finish(*pending);
    });
    if (!threaded) {
        // No thread to be had: the call runs here, unwatched.
        (*work)();
        finish(*pending);
    }
    QString onVolume = volume;
    const bool answered = waitWhileAnswered(*pending, volume, onVolume);
    if (!answered) {
        pending->givenUp.store(true);
        // The busy mark goes on the volume the call waits for, where a link took it.
        QString place;
        {
            const std::lock_guard hold(pending->lock);
            place = pending->place;
        }
        if (!place.isEmpty())
            onVolume = system::volumeOf(place);
        const bool markedThere = onVolume != volume && callPending(onVolume);
        if (onVolume != volume) {
            const std::lock_guard hold(calls.lock);
            if (calls.latest.value(volume) == pending)
                calls.latest.remove(volume);
            if (!markedThere)
                calls.latest.insert(onVolume, pending);
        }
    }
    if (answered) {
        const std::lock_guard hold(calls.lock);
        if (calls.latest.value(volume) == pending)
            calls.latest.remove(volume);
    }
    return answered;
}

namespace {

/// Where a call's end is told: the receiver's stand-in, while it lives. The stand-in is a child
/// of the receiver, so it goes with it, and the thread that tells looks under the lock.
struct Delivery
{
    std::mutex lock;
    QObject *target = nullptr;
};

} // namespace

void runOnVolumeLater(const QString &path, std::function<void()> call, QObject *receiver,
                      std::function<void(bool)> ended)
{
    auto delivery = std::make_shared<Delivery>();
    auto *target = new QObject(receiver);
    delivery->target = target;
    QObject::connect(target, &QObject::destroyed, [delivery] {
        const std::lock_guard hold(delivery->lock);
        delivery->target = nullptr;
    });
    auto tell = [delivery, ended = std::move(ended)](bool answered) {
        const std::lock_guard hold(delivery->lock);
        if (delivery->target == nullptr)
            return;
        QObject *to = delivery->target;
        QMetaObject::invokeMethod(
            to,
            [to, ended, answered] {
                to->deleteLater();
                ended(answered);
            },
            Qt::QueuedConnection);
    };
    auto work = std::make_shared<std::function<void()>>(std::move(call));
    // This thread only waits as runOnVolume waits, which gives a silent call up; it never hangs.
    if (!system::startDetachedThread([path, work, tell] { tell(runOnVolume(path, std::move(*work))); }))
        tell(false);
}

} // namespace tarvello::platform
