// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/runtime_error.h"

namespace tarvello {

/// The folder that holds the running program file; it ends in a separator only at a root.
QString ProgramFolder();

/// Where an install puts Tarvello's data files, seen from the folder of the installed program
/// (share/tarvello beside bin/).
QString InstalledDataFolder(const QString &programFolder);

/// Whether the program in the folder is an installed one, whose folder is not its user's to
/// write into: its own defaults then lie in the user's folders.
bool ProgramIsInstalled(const QString &programFolder);

/// The user's own Tarvello folder, under the user's data folder ($XDG_DATA_HOME/tarvello, else
/// ~/.local/share/tarvello).
QString UserDataFolder();

/// The user's home folder.
QString HomeFolder();

/// Makes the user's own Tarvello folder when the program in the folder is installed, the folder
/// named is that one and it is missing: it is made when something is first written into it,
/// not when the program starts.
platform::Outcome MakeUserDataFolderIfNamed(const QString &folder, const QString &programFolder);

/// The description of Tarvello that the Help window opens: beside the program first, else in
/// the installed data folder. When it is in neither, the path where this copy should have it.
QString ProgramDescriptionPath(const QString &programFolder);

} // namespace tarvello
