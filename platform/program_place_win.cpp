// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_place.h"

#include <QDir>

#include "platform/program_place_system.h"

namespace tarvello::platform {

// A Windows program keeps its own folder, installed or not: the folder a user unpacks it to.
bool system::isInstalledProgramFolderNow(const QString &, const QString &)
{
    return false;
}

Outcome system::makeFolderPathNow(const QString &folder)
{
    if (QDir().mkpath(folder))
        return Outcome::success();
    return runTimeError(ErrorNumber::PathFileAccessError);
}

} // namespace tarvello::platform
