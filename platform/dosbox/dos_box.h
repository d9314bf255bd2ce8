// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "platform/dosbox/dos_paths.h"
#include "platform/process.h"
#include "platform/runtime_error.h"

// DOS programs on a system that cannot run them itself: they run inside DOSBox, which mounts
// only the host folders that the program needs, each as a drive of its own, so that a DOS path is
// a drive and one name, and only the files' own names need DOSBox's 8.3 names.
namespace tarvello::platform::dos {

/// The version that "dosbox --version" names ("0.74-3"), or the empty text when it names none.
/// Asked once per program file (by its path, size and time), in about 10 ms.
QString dosBoxVersion(const QString &dosBoxProgram);

/// True for a program file that only DOS runs: an "MZ" program without a Windows "PE" header
/// behind it, or a file named *.COM.
bool isDosProgram(const QString &programFile);

/// The run-time error for a DOS program that no DOSBox is found to run.
RunTimeError dosBoxMissing(const QString &programFile);

/// A command as DOSBox is to run it.
struct DosCommand
{
    QString folder;      // the DOS path of the current folder
    QString commandLine; // the program's DOS path followed by its command tail
    QStringList mounts;  // the host folders of drives C:, D:, ... in order
};

/// The arguments that make DOSBox mount the command's drives, run its command line in its
/// folder and then end.
QStringList dosBoxArguments(const DosCommand &command);

/// The command in DOS terms on the drives, the current folder among them; its last field is
/// already a DOS path. Fails with a run-time error for a command that DOS cannot pass on: a
/// program, folder or cartridge that DOS cannot open, a folder DOSBox cannot mount, a tail
/// longer than DOS holds, or characters that DOS would take as a redirection.
Result<DosCommand> translate(const CommandLine &command, const QString &currentFolder, Drives drives);

/// The command as the DOSBox program is to run it (translate, on the drives the cartridge's DOS
/// path was given on), once every DOS name that DOSBox is to open names that entry alone in that
/// DOSBox's version (checkNaming); otherwise the run-time error of the one that refused it.
Result<DosCommand> commandForDosBox(const CommandLine &command, const QString &currentFolder,
                                    const QString &dosBoxProgram);

} // namespace tarvello::platform::dos
