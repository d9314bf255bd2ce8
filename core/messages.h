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

// The context menu's questions and answers.
inline constexpr QLatin1String TrashQuestionStart("Are you sure you want to move ");
inline constexpr QLatin1String TrashQuestionEnd(" to the Trash?");
inline constexpr QLatin1String NoTrash("This file's volume has no Trash to move it to. Nothing was deleted.");

// The tool tip of a GameGenie box whose code has neither of the Game Boy's forms.
inline constexpr QLatin1String GameGenieForm("A Game Boy GameGenie code has the form ABC-DEF or ABC-DEF-GHI, "
                                             "each letter a hex digit (0-9, A-F).");

// What a cartridge's header says, line by line (core/cartridge_header.h).
inline constexpr QLatin1String CartridgeTitle("Title: ");
inline constexpr QLatin1String CartridgeNoTitle("(none)");
inline constexpr QLatin1String CartridgeOriginal("Runs on: every Game Boy");
inline constexpr QLatin1String CartridgeEnhanced("Runs on: every Game Boy, in colour on a Game Boy Color");
inline constexpr QLatin1String
    CartridgeColourOnly("Runs on: a Game Boy Color only (an original Game Boy cannot run it)");
inline constexpr QLatin1String CartridgeSuperGameBoy("Super Game Boy: supported");
inline constexpr QLatin1String CartridgeNoSuperGameBoy("Super Game Boy: not supported");
inline constexpr QLatin1String CartridgeType("Cartridge: ");
inline constexpr QLatin1String CartridgeKeepsSaves(", keeps saves (battery)");
inline constexpr QLatin1String CartridgeKeepsNoSaves(", keeps no saves");
inline constexpr QLatin1String CartridgeRom("ROM: ");
inline constexpr QLatin1String CartridgeRam("RAM: ");
inline constexpr QLatin1String CartridgeNoRam("none");
inline constexpr QLatin1String CartridgeMbc2Ram("512 x 4 bits, in the MBC2");
inline constexpr QLatin1String CartridgeUnknown("unknown (");
inline constexpr QLatin1String CartridgeChecksumRight("Header checksum: right (%1)");
inline constexpr QLatin1String CartridgeChecksumWrong(
    "Header checksum: wrong (%1, should be %2): a Game Boy would refuse this cartridge");
inline constexpr QLatin1String
    CartridgeTooShort("Too short to be a cartridge: %1 bytes, where a header needs %2.");
} // namespace Messages

} // namespace tarvello
