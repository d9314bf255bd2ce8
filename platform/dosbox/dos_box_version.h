// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Where DOSBox names its version besides what "--version" prints, which differs by system.
// Only dos_box.cpp and its _posix and _win files use these; they call the system at once, as
// the launch that asks for the version already runs behind the volume door.
namespace tarvello::platform::dos::version {

/// The version that the program file names without being started ("0.74-3"): on Windows its
/// version resource; empty when it has none, and on POSIX.
QString ofProgramFile(const QString &dosBoxProgram);

/// What a start with "--version" that began at `started` wrote to a file instead of its output:
/// on Windows the stdout.txt that DOSBox (SDL 1.2) writes beside itself, or below
/// %LOCALAPPDATA%\DOSBox when that folder cannot be written; empty when there is none written
/// since then, and on POSIX.
QByteArray printedToFile(const QString &dosBoxProgram, const QDateTime &started);

} // namespace tarvello::platform::dos::version
