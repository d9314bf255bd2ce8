// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/runtime_error.h"

class QObject;

namespace tarvello::platform {

/// The first bytes of the file, at most as many as asked for; fewer when the file is shorter.
/// Only a regular file is read (a link is followed); 68 where its volume does not answer.
Result<QByteArray> readFileStart(const QString &path, qsizetype bytes);

/// What readFileStartLater hands over: the read, or nothing when the volume did not answer.
using FileStartAnswer = std::function<void(const std::optional<Result<QByteArray>> &)>;

/// readFileStart without waiting here: the answer runs later on the receiver's thread, and
/// never once the receiver is gone. For what the window shows unasked (a tool tip), which must
/// not hold the window up while a volume takes its time.
void readFileStartLater(const QString &path, qsizetype bytes, QObject *receiver, FileStartAnswer answer);

/// Moves the file (never a folder) to the desktop's trash, on Windows the Recycle Bin, from
/// where the user can put it back. Fails with 68 where the volume does not answer, and with 75
/// where the file cannot go to a trash (a volume that has none); the file then stays where it is.
Outcome moveToTrash(const QString &path);

/// Opens the desktop's file manager at the folder that holds the file; on Windows Explorer
/// with the file selected. Returns at once.
Outcome showInFileManager(const QString &file);

/// Opens the desktop's file manager at the folder. Returns at once.
Outcome openInFileManager(const QString &folder);

} // namespace tarvello::platform
