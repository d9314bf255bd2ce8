// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime_error.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

RunTimeError runTimeErrorFromSystem(int code, ErrorSubject subject)
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
        return runTimeError(subject == ErrorSubject::ProgramFile ? ErrorNumber::FileNotFound
                                                                 : ErrorNumber::PathNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return runTimeError(ErrorNumber::PathNotFound);
    case ERROR_DIRECTORY: // "not a folder", as ENOTDIR: a file where a folder was asked for
        if (subject == ErrorSubject::Folder)
            return runTimeError(ErrorNumber::PathNotFound);
        break;
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
        return runTimeError(ErrorNumber::DeviceIoError);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return runTimeError(ErrorNumber::DiskFull);
    case ERROR_TOO_MANY_OPEN_FILES:
        return runTimeError(ErrorNumber::TooManyFiles);
    case ERROR_NOT_READY:
        return runTimeError(ErrorNumber::DeviceUnavailable);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return runTimeError(ErrorNumber::PermissionDenied);
    case ERROR_SHARING_VIOLATION:
        return runTimeError(ErrorNumber::PathFileAccessError);
    default:
        break;
    }
    // Every other code: 75 with the system's own text.
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString description = text ? QString::fromWCharArray(text).trimmed() : QString::number(code);
    LocalFree(text);
    // Some texts hold inserts for a name ("Bad EXE format for %1."); the user is told what the
    // name was about rather than shown "%1".
    const QString subjectName = subject == ErrorSubject::ProgramFile ? u"the program"_s
                                : subject == ErrorSubject::File      ? u"the file"_s
                                                                     : u"the folder"_s;
    for (int insert = 1; insert <= 9; ++insert)
        description.replace(u'%' + QString::number(insert), subjectName);
    return {ErrorNumber::PathFileAccessError, description};
}

} // namespace tarvello::platform
