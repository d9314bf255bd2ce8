// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "platform/runtime_error.h"

namespace tarvello::platform {

/// The separator that joins a folder and a name on this system.
QChar pathSeparator();

/// The process's current folder, every byte of its path kept (native_names.h).
QString currentFolder();

/// The path made absolute against the current folder where it is relative; not cleaned.
QString absolutePath(const QString &path);

/// True when the path names something that exists (a link is followed); false also where its
/// volume does not answer.
bool pathExists(const QString &path);

/// What the path names, a link followed.
enum class PathKind {
    Missing, // nothing, or nothing that can be looked at
    Folder,
    File,  // a regular file
    Other, // a device, FIFO or socket
};

/// What the path names; 68 where its volume does not answer.
Result<PathKind> pathKind(const QString &path);

/// True for a character that ends a folder's name in a path on this system: the separator, and
/// on Windows "/" as well, which Windows takes as a separator too.
bool isPathSeparator(QChar c);

/// The name of the path's last entry: what follows its last separator. Worked out from the text
/// alone, as is folderOfPath.
QString nameInPath(const QString &path);

/// The folder that holds the path's last entry; a root ("/", "C:\\") is its own, and a name
/// without a folder is in ".".
QString folderOfPath(const QString &path);

/// Makes the folder the process's current folder; 68 where its volume does not answer.
Outcome changeDirectory(const QString &folder);

/// How a program file is run, and so which form of path it is given.
enum class ProgramKind {
    Native, // started directly by the system
    Dos,    // a DOS program the system cannot run, started inside DOSBox where it sees DOS paths
};

/// The kind of the program file; Native for a file that does not exist.
ProgramKind programKind(const QString &programFile);

/// changeDirectory to the folder, then programKind of the program file in it, in one call on
/// their volume: a launch needs both, one after the other. 68 where the volume does not answer.
Result<ProgramKind> changeDirectoryToProgram(const QString &folder, const QString &programFile);

/// A form of an existing path that a program of the kind can open, or the empty text when the
/// path does not exist. Never cut short, however long the path is. A DOS program is given the
/// path on the drives that DOSBox mounts for the emulator in the folder with the background
/// picture (dos_paths.h's launchDrives).
QString shortPath(const QString &path, ProgramKind kind = ProgramKind::Native,
                  const QString &emulatorFolder = {}, const QString &background = {});

/// The same, where a volume that does not answer is told apart: 68.
Result<QString> findShortPath(const QString &path, ProgramKind kind = ProgramKind::Native,
                              const QString &emulatorFolder = {}, const QString &background = {});

/// Success when a program of the kind can open the path that shortPath gave; otherwise the
/// run-time error that says why not (a DOS program cannot open every path).
Outcome checkShortPath(const QString &shortPath, ProgramKind kind);

/// Writes the lines as a whole text file in the system's 8-bit encoding, each ended by CR LF.
/// The old file is replaced only once every line has reached the disk; on any failure it stays
/// exactly as it was and nothing is left behind. Where the folder takes no new file, a writable
/// old file is rewritten in place instead (a failure then is told, the file may be left short).
/// Only a regular file of the user's own with no second hard link is written (a new one only in
/// a folder of theirs); a symbolic link anywhere on the way is followed only where it is the
/// user's or root's, and a device, FIFO or socket in the file's place is a run-time error.
/// Where the volume does not answer the write is 68, and nothing is replaced once the wait for
/// it has been given up.
Outcome writeTextFile(const QString &path, const QStringList &lines);

} // namespace tarvello::platform
