// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every call on a path goes to its volume through runOnVolume, so that a volume that stops
// answering never holds the program.
#include "platform/file_system.h"

#include "platform/dosbox/dos_paths.h"
#include "platform/file_system_system.h"
#include "platform/volume_calls.h"

namespace tarvello::platform {

namespace {

RunTimeError notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

/// The call's result, or the error of a volume that does not answer.
template <typename Answer, typename Call> Result<Answer> askOrNotAnswering(const QString &path, Call call)
{
    std::optional<Answer> answer = askVolume<Answer>(path, std::move(call));
    if (!answer)
        return notAnswering();
    return std::move(*answer);
}

} // namespace

Result<ProgramKind> system::enterProgramFolderNow(const QString &folder, const QString &programFile)
{
    if (const Outcome changed = changeDirectoryNow(folder); !changed)
        return changed.error();
    return programKindNow(programFile);
}

namespace {

/// Where the path's last separator stands, or -1.
qsizetype lastSeparator(const QString &path)
{
    qsizetype at = path.size() - 1;
    while (at >= 0 && !isPathSeparator(path[at]))
        --at;
    return at;
}

} // namespace

QString nameInPath(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString folderOfPath(const QString &path)
{
    const qsizetype at = lastSeparator(path);
    if (at < 0)
        return QStringLiteral(".");
    const QString folder = path.left(at);
    // A root keeps its separator.
    if (folder.isEmpty() || (folder.size() == 2 && folder[1] == u':'))
        return path.left(at + 1);
    return folder;
}

bool pathExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return askVolume<bool>(path, [path] { return system::pathExistsNow(path); }).value_or(false);
}

Result<PathKind> pathKind(const QString &path)
{
    if (path.isEmpty())
        return PathKind::Missing;
    return askOrNotAnswering<PathKind>(path, [path] { return system::pathKindNow(path); });
}

Outcome changeDirectory(const QString &folder)
{
    return askVolume<Outcome>(folder, [folder] { return system::changeDirectoryNow(folder); })
        .value_or(notAnswering());
}

ProgramKind programKind(const QString &programFile)
{
    // A program file that cannot be read is run as the system runs any other.
    return askVolume<ProgramKind>(programFile, [programFile] { return system::programKindNow(programFile); })
        .value_or(ProgramKind::Native);
}

Result<ProgramKind> changeDirectoryToProgram(const QString &folder, const QString &programFile)
{
    // The program file's path leads through the folder, so the call is watched along both.
    return askVolume<Result<ProgramKind>>(
               programFile,
               [folder, programFile] { return system::enterProgramFolderNow(folder, programFile); })
        .value_or(notAnswering());
}

QString shortPath(const QString &path, ProgramKind kind, const QString &emulatorFolder,
                  const QString &background)
{
    Result<QString> found = findShortPath(path, kind, emulatorFolder, background);
    return found ? found.value() : QString();
}

Result<QString> findShortPath(const QString &path, ProgramKind kind, const QString &emulatorFolder,
                              const QString &background)
{
    if (path.isEmpty())
        return QString();
    // The DOS names' reads each go through the door themselves, folder by folder.
    if (kind == ProgramKind::Dos)
        return dos::pathForLaunch(path, emulatorFolder, background);
    return askOrNotAnswering<QString>(path, [path] { return system::shortPathNow(path); });
}

Outcome writeTextFile(const QString &path, const QStringList &lines)
{
    return askVolume<Outcome>(path, [path, lines] { return system::writeTextFileNow(path, lines); })
        .value_or(notAnswering());
}

} // namespace tarvello::platform
