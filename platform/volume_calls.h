// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

class QObject;

namespace tarvello::platform {

/// How long a call on a volume may go without the system doing anything for it (no answer
/// coming back, no work done) before the volume counts as not answering, as a network volume
/// does whose server went away. A slow volume that answers every call, however slowly, still
/// works, and so does a disk that takes a few seconds to spin up.
inline constexpr std::chrono::milliseconds VolumeSilenceLimit{10000};

/// How long a call may take before the windows are told that the program waits for a volume
/// (VolumeWaiting): most calls end well within it, and the windows never notice them.
inline constexpr std::chrono::milliseconds VolumeGlance{50};

/// What the windows do while the program waits for a volume, set once by the windows' layer. A
/// call waits on the thread that made it; on the windows' thread the windows go on painting, show
/// that they are busy and let no user input reach a handler, so that no handler ever runs inside
/// another; Esc gives the wait up, as a volume that does not answer.
class VolumeWaiting
{
public:
    virtual ~VolumeWaiting() = default;
    /// True when this thread's waits are the windows' to show.
    virtual bool shows() const = 0;
    /// The wait has gone on for VolumeGlance: show it.
    virtual void begin() = 0;
    /// Keeps the windows painting for about the time, or until the call has ended (looked at
    /// often, from any thread); false once the user gave the wait up.
    virtual bool keepWaiting(std::chrono::milliseconds time, const std::function<bool()> &ended) = 0;
    /// The wait is over, however it ended.
    virtual void end() = 0;
};

/// Sets what the windows do while a call on the windows' thread waits; nothing (the default)
/// waits without them.
void setVolumeWaiting(VolumeWaiting *waiting);

/// Runs the call, which asks the volume that holds the path, on a thread of its own, and waits
/// for it as long as it gets answers; true when it ended. A call that goes silent for
/// VolumeSilenceLimit, or whose wait the user gave up, is left to end whenever it does (a call
/// blocked in the system cannot be taken back), and until it has, no other call on that volume
/// is started: asking again fails at once. The call must own everything it uses. This is the one
/// door to every volume: nothing else in the program calls the system on a user's path.
bool runOnVolume(const QString &path, std::function<void()> call);

/// True while a call on the volume that holds the path has not ended after its wait was given
/// up: a new call there would fail at once.
bool volumeBusy(const QString &path);

/// Runs the call a moment later on the receiver's thread, from its event loop, as a queued call
/// does, but never inside a wait for a volume there: a call that comes due while the windows
/// wait runs after the wait, in its turn, so that no handler runs inside another. Never once the
/// receiver is gone. Asked for from any thread, as long as the receiver lives meanwhile.
void callLater(QObject *receiver, std::function<void()> call);

/// runOnVolume without waiting for it here: a thread of its own waits, and `ended` then runs on
/// the receiver's thread with whether the call ended in time, as callLater runs a call; never
/// once the receiver is gone.
void runOnVolumeLater(const QString &path, std::function<void()> call, QObject *receiver,
                      std::function<void(bool)> ended);

/// Called by a call that runOnVolume runs each time the volume answered it (an entry of a
/// folder came back): a sign that the volume answers, beside what the system shows of the call's
/// thread, which on Windows is only its processor time.
void volumeAnswered();

/// Called by a call that runOnVolume runs, before a step that cannot be taken back (a program
/// started, a file replaced): true once the wait for the call has been given up, so that what
/// the user was told did not happen does not happen later either.
bool volumeCallGivenUp();

/// Called by a call that runOnVolume runs before it goes along another path on the same volume
/// (a launch's cartridge beside its program): that path is watched as the call's own is, so that
/// a link on it into another volume makes the call one on the other, as runOnVolume would.
void volumeCallFollows(const QString &path);

/// runOnVolume for a call with a result: the result, or nothing when the volume did not answer.
template <typename Answer, typename Call> std::optional<Answer> askVolume(const QString &path, Call call)
{
    // The answer is shared with the call, which may outlive this wait.
    auto answer = std::make_shared<std::optional<Answer>>();
    if (!runOnVolume(path, [answer, call = std::move(call)]() mutable { answer->emplace(call()); }))
        return std::nullopt;
    return std::move(*answer);
}

} // namespace tarvello::platform
