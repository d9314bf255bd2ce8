// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>

namespace tarvello {

/// The title of the main window, of the GameGenie window and of every message box.
inline constexpr QLatin1String ApplicationTitle("Tarvello");

/// Every text that Tarvello shows in a message box, each spelled once.
namespace Messages {
inline constexpr QLatin1String PleaseSelectGame("Please select a game first.");
inline constexpr QLatin1String
    LaunchInvalidPath("Invalid path. Please go to Settings and verify your VGB-DOS location.");
inline constexpr QLatin1String NoFilenameGiven("Error: No filename given");
inline constexpr QLatin1String SettingsInvalidPath("Invalid path. Please verify your VGB-DOS location.");
inline constexpr QLatin1String Welcome("Welcome to Tarvello! Let's setup first!");
inline constexpr QLatin1String DriveNotReady("Drive is not ready.");
inline constexpr QLatin1String DeleteQuestionStart("Are you sure you want to delete ");
inline constexpr QLatin1String DeleteQuestionEnd("?");
// A help file that is not there: the run-time error message of error 53, this, and its path.
inline constexpr QLatin1String MissingFileBeforePath(": ");
} // namespace Messages

} // namespace tarvello
