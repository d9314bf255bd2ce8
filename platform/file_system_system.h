// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_system.h"
#include "platform/runtime_error.h"

// The calls on a path as each system makes them (file_system_posix.cpp, file_system_win.cpp),
// made at once on the calling thread; file_system.cpp makes them through runOnVolume.
namespace tarvello::platform::system {

bool pathExistsNow(const QString &path);
PathKind pathKindNow(const QString &path);
Outcome changeDirectoryNow(const QString &folder);
ProgramKind programKindNow(const QString &programFile);
QString shortPathNow(const QString &path); // for a native program
// changeDirectoryNow to the folder, then programKindNow of the program file in it.
Result<ProgramKind> enterProgramFolderNow(const QString &folder, const QString &programFile);
Outcome writeTextFileNow(const QString &path, const QStringList &lines);

} // namespace tarvello::platform::system
