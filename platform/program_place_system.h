// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/runtime_error.h"

// The program's place as each system looks at it (program_place_posix.cpp, program_place_win.cpp),
// at once on the calling thread; program_place.cpp looks through runOnVolume.
namespace tarvello::platform::system {

bool isInstalledProgramFolderNow(const QString &programFolder, const QString &installedDataFolder);
Outcome makeFolderPathNow(const QString &folder);

} // namespace tarvello::platform::system
