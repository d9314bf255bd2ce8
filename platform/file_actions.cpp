// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_actions.h"

#include <memory>

#include "platform/file_actions_system.h"
#include "platform/volume_calls.h"

namespace tarvello::platform {

namespace {

// Runs file reads and moves to the trash through the volume runner, so that a volume that does not
// answer gives a result of its own. The calls that wait turn a missing answer into the
// DeviceUnavailable error, while readFileStartLater passes an empty optional to its callback.
RunTimeError notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

} // namespace

Result<QByteArray> readFileStart(const QString &path, qsizetype bytes)
{
    return askVolume<Result<QByteArray>>(path,
                                         [path, bytes] { return system::readFileStartNow(path, bytes); })
        .value_or(notAnswering());
}

void readFileStartLater(const QString &path, qsizetype bytes, QObject *receiver, FileStartAnswer answer)
{
    // The read is shared with the call, which may outlive the wait for it.
    auto read = std::make_shared<std::optional<Result<QByteArray>>>();
    // The work fills the shared optional, and the callback looks into it only when the volume
    // answered.
    runOnVolumeLater(
        path, [read, path, bytes] { read->emplace(system::readFileStartNow(path, bytes)); }, receiver,
        [read, answer = std::move(answer)](bool answered) { answer(answered ? *read : std::nullopt); });
}

Outcome moveToTrash(const QString &path)
{
    return askVolume<Outcome>(path, [path] { return system::moveToTrashNow(path); }).value_or(notAnswering());
}

} // namespace tarvello::platform
