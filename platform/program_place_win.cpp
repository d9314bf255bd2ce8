// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_place.h"

#include <QDir>

namespace tarvello::platform {

// A Windows program keeps its own folder, installed or not: the folder a user unpacks it to.
bool isInstalledProgramFolder(const QString &, const QString &)
{
    return false;
}

Outcome makeFolderPath(const QString &folder)
{
    if (QDir().mkpath(folder))
        return Outcome::success();
    return runTimeError(ErrorNumber::PathFileAccessError);
}

} // namespace tarvello::platform
