// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/runtime_error.h"

namespace tarvello::platform {

/// Whether the program in the folder is an installed one, shared by every user of the system,
/// rather than a copy of the user's own: its folder is the bin folder of an install (the
/// install's data folder lies where an install puts it), or a folder the user cannot write.
/// Never on Windows, where Tarvello is unpacked into a folder of its user's choice.
bool isInstalledProgramFolder(const QString &programFolder, const QString &installedDataFolder);

/// Makes the folder, and every missing folder above it.
Outcome makeFolderPath(const QString &folder);

} // namespace tarvello::platform
