// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/emulator_paths.h"

namespace tarvello {

// Builds paths in the emulator's folder and asks the platform layer for a form that the emulator
// can open, which depends on the kind of program found there.
QString JoinFolder(const QString &folder, const QString &name)
{
    // back() needs a character, hence the empty test first; an empty folder still gets a
    // separator.
    if (!folder.isEmpty() && platform::isPathSeparator(folder.back()))
        return folder + name;
    return folder + platform::pathSeparator() + name;
}

QString AppendToFolder(const QString &folder, const QString &name)
{
    return folder + platform::pathSeparator() + name;
}

platform::ProgramKind EmulatorKind(const QString &emulatorFolder)
{
    return platform::programKind(JoinFolder(emulatorFolder, EmulatorProgramName));
}

QString GetShortPath(const QString &path, const QString &emulatorFolder, const QString &background)
{
    return platform::shortPath(path, EmulatorKind(emulatorFolder), emulatorFolder, background);
}

} // namespace tarvello
