#pragma once

#include <QLatin1String>
#include <QString>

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

/// A form of an existing path that the DOS emulator can open, or the empty text for a path that
/// does not exist.
QString GetShortPath(const QString &path);

} // namespace tarvello
