// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

namespace tarvello::platform {

/// How long a call on a volume may go without the system doing anything for it (no answer
/// coming back, no work done) before the volume counts as not answering, as a network volume
/// does whose server went away. A slow volume that answers every call in time still works.
inline constexpr std::chrono::milliseconds VolumeSilenceLimit{1000};

/// Runs the call, which asks the volume that holds the path, on a thread of its own, and waits
/// for it as long as it gets answers; true when it ended. A call that goes silent for
/// VolumeSilenceLimit is left to end whenever it does (a call blocked in the system cannot be
/// taken back), and until it has, no other call on that volume is started: asking again fails
/// at once. The call must own everything it uses.
bool runOnVolume(const QString &path, std::function<void()> call);

/// Called by a call that runOnVolume runs each time the volume answered it (an entry of a
/// folder came back): a sign that the volume answers, beside what the system shows of the call's
/// thread, which on Windows is only its processor time.
void volumeAnswered();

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
