#pragma once

#include "runtime_error.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace tarvello::platform {

/// The separator that joins a folder and a name on this system.
QChar pathSeparator();

/// Makes the folder the process's current folder.
Outcome changeDirectory(const QString &folder);

/// A form of an existing path that the emulator can open, or the empty text when the path does
/// not exist. Never cut short, however long the path is.
QString shortPath(const QString &path);

/// Writes the lines as a whole text file in the system's 8-bit encoding, each ended by CR LF.
/// The old file is replaced only once every line has reached the disk; on any failure it stays
/// exactly as it was and nothing is left behind.
Outcome writeTextFile(const QString &path, const QStringList &lines);

} // namespace tarvello::platform
