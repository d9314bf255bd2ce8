// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime_error.h"

#include <cerrno>
#include <cstring>

namespace tarvello::platform {

// Maps errno values to the smaller set of run-time error numbers, so several codes can share one
// number. Only ENOENT depends on the subject. The listed codes take their description from
// runTimeError, while the default branch builds its own.
RunTimeError runTimeErrorFromSystem(int code, ErrorSubject subject)
{
    switch (code) {
    case ENOENT:
        // ENOENT gives 53 for a program file but 76, "Path not found", for a file or folder.
        return runTimeError(subject == ErrorSubject::ProgramFile ? ErrorNumber::FileNotFound
                                                                 : ErrorNumber::PathNotFound);
    case ENOTDIR:
        return runTimeError(ErrorNumber::PathNotFound);
    case EIO:
        return runTimeError(ErrorNumber::DeviceIoError);
    case ENOSPC:
    case EDQUOT:
        return runTimeError(ErrorNumber::DiskFull);
    case EMFILE:
    case ENFILE:
        return runTimeError(ErrorNumber::TooManyFiles);
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
        return runTimeError(ErrorNumber::DeviceUnavailable);
    case EACCES:
    case EPERM:
    case EROFS:
        return runTimeError(ErrorNumber::PermissionDenied);
    case EISDIR:
    case ETXTBSY:
        return runTimeError(ErrorNumber::PathFileAccessError);
    // EINVAL, for one, gives 75 with the text of strerror, where EISDIR gives 75 with "Path/File
    // access error".
    default:
        // Unknown to the handlers, but the user still reads what the system said.
        return {ErrorNumber::PathFileAccessError, QString::fromLocal8Bit(std::strerror(code))};
    }
}

} // namespace tarvello::platform
