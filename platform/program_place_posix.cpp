// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_place.h"

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "platform/native_names.h"
#include "platform/program_place_system.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::platform {

bool system::isInstalledProgramFolderNow(const QString &programFolder, const QString &installedDataFolder)
{
    // As root every folder is writable, so the install's own layout is looked at first.
    if (QFileInfo(installedDataFolder).isDir())
        return true;
    return ::access(systemName(programFolder).constData(), W_OK) != 0;
}

Outcome system::makeFolderPathNow(const QString &folder)
{
    // Folder by folder from the top, so that the error is the one of the folder that failed.
    const QByteArray path = systemName(QDir::cleanPath(folder));
    qsizetype end = 0;
    do {
        end = path.indexOf('/', end + 1);
        const QByteArray step = end < 0 ? path : path.left(end);
        struct stat st = {};
        if (::stat(step.constData(), &st) != 0) {
            if (errno != ENOENT || ::mkdir(step.constData(), 0755) != 0)
                return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
        } else if (!S_ISDIR(st.st_mode)) {
            return runTimeErrorFromSystem(ENOTDIR, ErrorSubject::Folder);
        }
    } while (end >= 0);
    return Outcome::success();
}

} // namespace tarvello::platform
