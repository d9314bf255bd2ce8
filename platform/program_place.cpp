// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own folders lie on a volume like any other: they are looked at through the door.
#include "platform/program_place.h"

#include "platform/program_place_system.h"
#include "platform/volume_calls.h"

namespace tarvello::platform {

bool isInstalledProgramFolder(const QString &programFolder, const QString &installedDataFolder)
{
    // A folder that cannot be looked at is not taken for an install's.
    return askVolume<bool>(programFolder,
                           [programFolder, installedDataFolder] {
                               return system::isInstalledProgramFolderNow(programFolder, installedDataFolder);
                           })
        .value_or(false);
}

Outcome makeFolderPath(const QString &folder)
{
    return askVolume<Outcome>(folder, [folder] { return system::makeFolderPathNow(folder); })
        .value_or(runTimeError(ErrorNumber::DeviceUnavailable));
}

} // namespace tarvello::platform
