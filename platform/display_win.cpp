// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.h"

namespace tarvello::platform {

std::optional<QString> missingDisplay(int, char **)
{
    // A Windows session always has its desktop.
    return std::nullopt;
}

QString displaysTried(int, char **)
{
    return QStringLiteral("the desktop");
}

} // namespace tarvello::platform
