// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_actions.h"

// The system's own calls behind file_actions.h, each made at once; file_actions.cpp runs those
// that touch a volume on a watched thread (volume_calls.h).
namespace tarvello::platform::system {

Result<QByteArray> readFileStartNow(const QString &path, qsizetype bytes);
Outcome moveToTrashNow(const QString &path);

} // namespace tarvello::platform::system
