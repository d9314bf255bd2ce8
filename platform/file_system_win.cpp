// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include "platform/dosbox/dos_box.h"
#include "platform/dosbox/dos_paths.h"
#include "platform/file_system_system.h"
#include "platform/volume_calls.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

QChar pathSeparator()
{
    return u'\\';
}

QString currentFolder()
{
    return QDir::currentPath();
}

QString absolutePath(const QString &path)
{
    return QDir(path).absolutePath();
}

bool system::pathExistsNow(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

PathKind system::pathKindNow(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PathKind::Missing;
    if (info.isDir())
        return PathKind::Folder;
    return info.isFile() ? PathKind::File : PathKind::Other;
}

bool isPathSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

Outcome system::changeDirectoryNow(const QString &folder)
{
    // The empty text names no folder, as on every other system; Windows calls it an invalid name.
    if (folder.isEmpty())
        return runTimeError(ErrorNumber::PathNotFound);
    if (!SetCurrentDirectoryW(reinterpret_cast<const wchar_t *>(folder.utf16())))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::Folder);
    return {};
}

namespace {

// Only 32-bit Windows runs DOS programs itself; 64-bit Windows, and a 32-bit program on it,
// cannot start one at all.
bool systemRunsDosPrograms()
{
    if constexpr (sizeof(void *) == 8)
        return false;
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && !wow64;
}

} // namespace

// A system that runs a DOS program itself gives it its own short names; elsewhere DOSBox runs
// it, on the names that DOSBox gives.
ProgramKind system::programKindNow(const QString &programFile)
{
    return !systemRunsDosPrograms() && dos::isDosProgram(programFile) ? ProgramKind::Dos
                                                                      : ProgramKind::Native;
}

QString system::shortPathNow(const QString &path)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(path.utf16());
    // Ask for the length first, so that no result is ever cut to a fixed buffer.
    DWORD needed = GetShortPathNameW(wide, nullptr, 0);
    while (needed > 0) {
        std::vector<wchar_t> buffer(needed);
        const DWORD length = GetShortPathNameW(wide, buffer.data(), needed);
        if (length == 0)
            break;
        if (length < needed)
            return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
        needed = length + 1;
    }
    return {};
}

Outcome checkShortPath(const QString &shortPath, ProgramKind kind)
{
    if (kind == ProgramKind::Native || shortPath.isEmpty())
        return {};
    return dos::checkPath(shortPath);
}

Outcome system::writeTextFileNow(const QString &path, const QStringList &lines)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return runTimeError(ErrorNumber::PathNotFound);
    if (info.isDir())
        return runTimeError(ErrorNumber::PathFileAccessError);

    QStringEncoder encoder(QStringConverter::System);
    QByteArray data;
    for (const QString &line : lines) {
        data += encoder.encode(line);
        data += "\r\n";
    }

    // Written beside the old file and moved over it only once it is whole, as QSaveFile does,
    // but with the Windows calls themselves: each failure's code is read at once, before any
    // other call can change it (Qt's calls do not keep GetLastError).
    const QString target = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString temporary = target + u".tarvello-"_s + QString::number(GetCurrentProcessId()) + u".tmp"_s;
    const auto *temporaryName = reinterpret_cast<const wchar_t *>(temporary.utf16());
    // A read-only file refuses to be written, as opening it for output would; a move over it
    // would not be refused everywhere.
    if (const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(target.utf16()));
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return runTimeErrorFromSystem(ERROR_ACCESS_DENIED, ErrorSubject::File);
    const HANDLE file =
        CreateFileW(temporaryName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    DWORD code = ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(file, data.constData(), static_cast<DWORD>(data.size()), &written, nullptr))
        code = GetLastError();
    else if (written != static_cast<DWORD>(data.size()))
        code = ERROR_DISK_FULL; // a short write without an error leaves no room for the rest
    else if (!FlushFileBuffers(file))
        code = GetLastError();
    CloseHandle(file);
    // A wait given up has been told as a volume that does not answer: the old file stays.
    if (code == ERROR_SUCCESS && volumeCallGivenUp()) {
        DeleteFileW(temporaryName);
        return runTimeError(ErrorNumber::DeviceUnavailable);
    }
    if (code == ERROR_SUCCESS &&
        !MoveFileExW(temporaryName, reinterpret_cast<const wchar_t *>(target.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    if (code != ERROR_SUCCESS) {
        DeleteFileW(temporaryName);
        return runTimeErrorFromSystem(static_cast<int>(code), ErrorSubject::File);
    }
    return {};
}

} // namespace tarvello::platform
