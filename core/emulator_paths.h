// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>
#include <QString>

#include "platform/file_system.h"

namespace tarvello {

/// The emulator's files in its folder.
inline constexpr QLatin1String EmulatorProgramName("vgb.exe");
inline constexpr QLatin1String EmulatorConfigName("VGB-DOS.CFG");
inline constexpr QLatin1String EmulatorDocumentationName("vgb.txt");
inline constexpr QLatin1String ProgramDescriptionName("Tarvello.txt");

/// The folder and the name with one separator between them: none is added when the folder
/// already ends in one (the root of a drive).
QString JoinFolder(const QString &folder, const QString &name);

/// The folder, a separator and the name, whatever the folder ends in: a root folder gives two
/// separators in a row, which every file system takes as one.
QString AppendToFolder(const QString &folder, const QString &name);

/// How the emulator in the folder is run; a DOS program on Linux is given DOS paths.
platform::ProgramKind EmulatorKind(const QString &emulatorFolder);

/// A form of an existing path that the emulator in the folder can open, or the empty text for a
/// path that does not exist. A DOS emulator sees the path on the drives that its launch mounts
/// with the background picture given (the one VGB-DOS.CFG names).
QString GetShortPath(const QString &path, const QString &emulatorFolder, const QString &background);

} // namespace tarvello
