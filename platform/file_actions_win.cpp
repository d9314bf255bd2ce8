// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include <QDir>
#include <QFile>

#include "platform/file_actions_system.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace system {

// Reads until the buffer is full or the file ends, since one ReadFile may return less than asked.
// Asked for 16 bytes of a 10-byte file, the first pass gets 10, the second gets 0 and stops, and
// the zero-filled buffer is cut to 10.
Result<QByteArray> readFileStartNow(const QString &path, qsizetype bytes)
{
    const auto *name = reinterpret_cast<const wchar_t *>(path.utf16());
    // Sharing all three accesses lets other programs keep writing, renaming or deleting the file
    // meanwhile. A folder already fails here, as opening one needs FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE file =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    // The type can only be asked of an open handle; pipes and consoles are turned away before a
    // read could wait on them.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return runTimeError(ErrorNumber::PathFileAccessError);
    }
    QByteArray start(bytes, '\0');
    qsizetype got = 0;
    while (got < bytes) {
        DWORD n = 0;
        if (!ReadFile(file, start.data() + got, static_cast<DWORD>(bytes - got), &n, nullptr)) {
            // Taken before CloseHandle, which may overwrite the thread's last error.
            const DWORD code = GetLastError();
            CloseHandle(file);
            return runTimeErrorFromSystem(static_cast<int>(code), ErrorSubject::File);
        }
        if (n == 0)
            break;
        got += n;
    }
    CloseHandle(file);
    start.truncate(got);
    return start;
}

Outcome moveToTrashNow(const QString &path)
{
    // Asked first so that a missing file reports the system's own error; QFile::moveToTrash tells
    // only success or failure, and would take a folder too.
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !QFile::moveToTrash(path))
        return runTimeError(ErrorNumber::PathFileAccessError);
    return {};
}

} // namespace system

namespace {

// Explorer from the Windows folder, never from the current folder (the emulator's, which the
// user chose), started on its own command line without a shell between.
Outcome startExplorer(const QString &arguments)
{
    QString windows = qEnvironmentVariable("SystemRoot");
    if (windows.isEmpty()) {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
        // Zero means failure, and MAX_PATH or more is the size needed, not a length copied.
        windows = QString::fromWCharArray(folder, length > 0 && length < MAX_PATH ? qsizetype(length) : 0);
    }
    const QString program = QDir::toNativeSeparators(windows + u"/explorer.exe"_s);
    QString line = u"explorer.exe "_s + arguments;
    // CreateProcessW may write into its command line, so it gets a buffer of its own; the extra
    // element is the terminator, which toWCharArray does not add.
    std::vector<wchar_t> buffer(static_cast<size_t>(line.size()) + 1, L'\0');
    line.toWCharArray(buffer.data());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // With the program's full path given separately, no search path is consulted, and the line's
    // first word is merely Explorer's argument zero.
    if (!CreateProcessW(reinterpret_cast<const wchar_t *>(program.utf16()), buffer.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &info))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::ProgramFile);
    // Closing the handles does not end Explorer; it runs on without being waited for.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

} // namespace

// C:/Games/a,b.gb becomes /select,"C:\Games\a,b.gb".
Outcome showInFileManager(const QString &file)
{
    // Explorer takes the file after "/select," in quotes, blanks and commas in it included.
    return startExplorer(u"/select,\""_s + QDir::toNativeSeparators(file) + u'"');
}

Outcome openInFileManager(const QString &folder)
{
    return startExplorer(u'"' + QDir::toNativeSeparators(folder) + u'"');
}

} // namespace tarvello::platform
