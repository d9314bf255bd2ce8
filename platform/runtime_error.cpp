// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime_error.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

// Gives a run-time error number the description the user reads. runTimeError searches a fixed
// table for it, and message() joins number and description into one line when asked.
struct KnownNumber
{
    int number;
    const char *description;
};

constexpr std::array kKnownNumbers{
    KnownNumber{ErrorNumber::FileNotFound, "File not found"},
    KnownNumber{ErrorNumber::DeviceIoError, "Device I/O error"},
    KnownNumber{ErrorNumber::DiskFull, "Disk full"},
    KnownNumber{ErrorNumber::TooManyFiles, "Too many files"},
    KnownNumber{ErrorNumber::DeviceUnavailable, "Device unavailable"},
    KnownNumber{ErrorNumber::PermissionDenied, "Permission denied"},
    KnownNumber{ErrorNumber::PathFileAccessError, "Path/File access error"},
    KnownNumber{ErrorNumber::PathNotFound, "Path not found"},
};

} // namespace

QString RunTimeError::message() const
{
    return u"Run-Time Error "_s + QString::number(number) + u" -"_s + description;
}

RunTimeError runTimeError(int number)
{
    for (const KnownNumber &known : kKnownNumbers) {
        // The first match ends the search, so 53 comes back with "File not found".
        if (known.number == number)
            return {number, QString::fromLatin1(known.description)};
    }
    // A number without a row in the table is kept and only its description is generic: 5 reads
    // "Run-Time Error 5 -Application-defined or object-defined error".
    return {number, u"Application-defined or object-defined error"_s};
}

} // namespace tarvello::platform
