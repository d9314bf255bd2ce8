// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_box_version.h"

// DOSBox on POSIX names its version on its output alone.
namespace tarvello::platform::dos::version {

QString ofProgramFile(const QString &)
{
    return {};
}

QByteArray printedToFile(const QString &, const QDateTime &)
{
    return {};
}

} // namespace tarvello::platform::dos::version
