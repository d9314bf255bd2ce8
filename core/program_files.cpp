// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/emulator_paths.h"
#include "core/install_layout.h"
#include "platform/file_system.h"
#include "platform/program_place.h"

using namespace Qt::StringLiterals;

namespace tarvello {

namespace {

/// True when the path names that kind of entry; a volume that does not answer holds nothing.
bool IsKind(const QString &path, platform::PathKind kind)
{
    const platform::Result<platform::PathKind> found = platform::pathKind(path);
    return found && found.value() == kind;
}

} // namespace

QString ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString InstalledDataFolder(const QString &programFolder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(programFolder + u'/' + InstalledDataFromProgram));
}

bool ProgramIsInstalled(const QString &programFolder)
{
    return platform::isInstalledProgramFolder(programFolder, InstalledDataFolder(programFolder));
}

QString UserDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(data + u"/tarvello"_s);
}

QString HomeFolder()
{
    return QDir::toNativeSeparators(QDir::homePath());
}

platform::Outcome MakeUserDataFolderIfNamed(const QString &folder, const QString &programFolder)
{
    if (!ProgramIsInstalled(programFolder) || folder.isEmpty() ||
        QDir::cleanPath(folder) != QDir::cleanPath(UserDataFolder()) ||
        IsKind(folder, platform::PathKind::Folder))
        return platform::Outcome::success();
    return platform::makeFolderPath(folder);
}

QString ProgramDescriptionPath(const QString &programFolder)
{
    // Beside the program the path keeps its one fixed separator, as the Help window always formed it.
    const QString beside = AppendToFolder(programFolder, ProgramDescriptionName);
    const QString installed = JoinFolder(InstalledDataFolder(programFolder), ProgramDescriptionName);
    if (IsKind(beside, platform::PathKind::File))
        return beside;
    if (IsKind(installed, platform::PathKind::File) || ProgramIsInstalled(programFolder))
        return installed;
    return beside;
}

} // namespace tarvello
