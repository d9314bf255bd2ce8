// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/volume_calls.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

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
    std::atomic<bool> ended_{false}; // done, to be looked at without the lock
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

/// The volume threads whose call has ended, kept a while for the next call: a launch or a
/// dialog's OK makes several calls in a row, and handing one to a waiting thread costs less
/// than starting a thread for each. A thread whose call hangs simply never comes back here.
/// A thread serves only callers with the powers it was started with (a new thread takes its
/// starter's), so a call never runs with more, or fewer, than the caller has.
struct IdleThreads
{
    struct Kept
    {
        std::condition_variable work;
        std::deque<std::function<void()>> jobs; // handed out, not taken yet
        std::size_t idle = 0;                   // threads waiting for a job
    };
    std::mutex lock;
    std::map<QByteArray, std::unique_ptr<Kept>> byPowers; // never removed: there are few
};

// How long a thread with nothing to do waits for another call before it ends.
constexpr std::chrono::seconds IdleThreadLife{5};

IdleThreads &idleThreads()
{
    // Never destroyed: threads may still wait on it while the program ends.
    static IdleThreads *const threads = new IdleThreads;
    return *threads;
}

void serveVolumeCalls(IdleThreads::Kept &kept, std::function<void()> job)
{
    IdleThreads &threads = idleThreads();
    for (;;) {
        job();
        job = nullptr;
        std::unique_lock hold(threads.lock);
        ++kept.idle;
        // The thread sleeps at once, as its caller does (see waitWhileAnswered); the next call
        // of a launch wakes it.
        const bool handed = kept.work.wait_for(hold, IdleThreadLife, [&kept] { return !kept.jobs.empty(); });
        --kept.idle;
        if (!handed)
            return;
        job = std::move(kept.jobs.front());
        kept.jobs.pop_front();
    }
}

/// Runs the job on a volume thread that waits for one, or else on a new one that nobody waits
/// for (detached: a thread blocked in the system for good is never waited for, at exit neither).
bool startVolumeThread(std::function<void()> job)
{
    IdleThreads &threads = idleThreads();
    IdleThreads::Kept *kept = nullptr;
    {
        const std::lock_guard hold(threads.lock);
        std::unique_ptr<IdleThreads::Kept> &slot = threads.byPowers[system::threadPowers()];
        if (!slot)
            slot = std::make_unique<IdleThreads::Kept>();
        kept = slot.get();
        // Every idle thread that has not taken a job yet takes one before it may end.
        if (kept->idle > kept->jobs.size()) {
            kept->jobs.push_back(std::move(job));
            kept->work.notify_one();
            return true;
        }
    }
    return system::startDetachedThread(
        [kept, job = std::move(job)]() mutable { serveVolumeCalls(*kept, std::move(job)); });
}

std::atomic<VolumeWaiting *> g_waiting{nullptr};

/// A call that callLater runs, on its way to its target.
class LaterCall final : public QEvent
{
public:
    static QEvent::Type kind()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    explicit LaterCall(std::function<void()> run) : QEvent(kind()), call(std::move(run)) {}

    std::function<void()> call;
};

// The waits that the windows show on this thread now, and the later calls that came due
// meanwhile, in the order they came, each with the target it goes to.
thread_local int shownWaits = 0;
thread_local std::vector<std::pair<QPointer<QObject>, std::function<void()>>> heldCalls;

/// Where a later call runs: a child of the receiver, which goes with it, made for one call.
class LaterCallTarget final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != LaterCall::kind())
            return QObject::event(event);
        std::function<void()> call = std::move(static_cast<LaterCall *>(event)->call);
        // The windows' wait lets events through so that they paint: a call of the program's
        // that comes meanwhile is a handler, and waits for the end.
        if (shownWaits > 0) {
            heldCalls.emplace_back(this, std::move(call));
            return true;
        }
        // Asked for first: the call may end the receiver, and its target with it.
        deleteLater();
        call();
        return true;
    }
};

/// The windows show a wait on this thread; while one lasts, later calls are held.
void holdLaterCalls()
{
    ++shownWaits;
}

/// The wait is over: the calls held meanwhile come again, in their order, after what comes now.
void releaseLaterCalls()
{
    if (--shownWaits > 0)
        return;
    auto held = std::exchange(heldCalls, {});
    for (auto &[target, call] : held) {
        if (target)
            QCoreApplication::postEvent(target, new LaterCall(std::move(call)));
    }
}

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
    // Sleeping at once hands this processor to the call's thread, which the system mostly wakes
    // on it. Looking for the end awake first holds the call up: a look that yields gives the
    // processor to any other program waiting for it, for the rest of that one's time slice
    // (milliseconds on a busy machine), and a look that does not yield keeps the call from running.
    std::unique_lock hold(call.lock);
    const auto over = [&](bool answered) {
        if (showing) {
            hold.unlock();
            waiting->end();
            releaseLaterCalls();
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
                holdLaterCalls();
                hold.lock();
                showing = true;
            }
        } else {
            if (call.done)
                return over(true);
            hold.unlock();
            const bool keep = waiting->keepWaiting(LookInterval, [&call] { return call.ended_.load(); });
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
        call.ended_.store(true);
    }
    call.ended.notify_all();
}

/// Tells the call's wait each place on the path where the volume can change, as the call goes.
void follow(PendingCall &call, const QString &path)
{
    system::followPath(path, [&call](const QString &place) {
        const std::lock_guard hold(call.lock);
        call.place = place;
        call.placeChanged = true;
    });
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

void volumeCallFollows(const QString &path)
{
    if (runningCall != nullptr)
        follow(*runningCall, path);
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
    const bool threaded = startVolumeThread([pending, work, path]() mutable {
        pending->thread.store(system::currentThread());
        pending->started.store(true);
        runningCall = pending.get();
        follow(*pending, path);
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

void callLater(QObject *receiver, std::function<void()> call)
{
    // The stand-in is made on the receiver's thread; what comes there first only posts the call.
    if (receiver->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(
            receiver, [receiver, call = std::move(call)]() mutable { callLater(receiver, std::move(call)); },
            Qt::QueuedConnection);
        return;
    }
    QCoreApplication::postEvent(new LaterCallTarget(receiver), new LaterCall(std::move(call)));
}

void runOnVolumeLater(const QString &path, std::function<void()> call, QObject *receiver,
                      std::function<void(bool)> ended)
{
    auto delivery = std::make_shared<Delivery>();
    auto *target = new LaterCallTarget(receiver);
    delivery->target = target;
    QObject::connect(target, &QObject::destroyed, [delivery] {
        const std::lock_guard hold(delivery->lock);
        delivery->target = nullptr;
    });
    auto tell = [delivery, ended = std::move(ended)](bool answered) {
        const std::lock_guard hold(delivery->lock);
        if (delivery->target != nullptr)
            QCoreApplication::postEvent(delivery->target,
                                        new LaterCall([ended, answered] { ended(answered); }));
    };
    auto work = std::make_shared<std::function<void()>>(std::move(call));
    // This thread only waits as runOnVolume waits, which gives a silent call up; it never hangs.
    if (!startVolumeThread([path, work, tell] { tell(runOnVolume(path, std::move(*work))); }))
        tell(false);
}

} // namespace tarvello::platform
