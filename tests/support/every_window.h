// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "windows/about_window.h"
#include "windows/cartridge_window.h"
#include "windows/cheat_window.h"
#include "windows/controls.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/settings_dialog.h"

namespace tarvello::test {

/// Tarvello's windows by the names the tests' tables give them, made afresh (not loaded); the
/// cartridge information window with the longest facts it shows.
inline std::unique_ptr<windows::Form> MakeWindow(const QString &name, LaunchUi &ui)
{
    // Names are compared exactly, case included. Each call builds a new window that belongs to the
    // caller, so two calls with one name give two separate windows.
    if (name == QLatin1String("main"))
        return std::make_unique<windows::Form1>();
    if (name == QLatin1String("settings"))
        return std::make_unique<windows::frmOptions>(nullptr);
    // The one window here that uses ui; for the other names the argument has no effect.
    if (name == QLatin1String("GameGenie"))
        return std::make_unique<windows::FrmCheat>(ui);
    if (name == QLatin1String("Help"))
        return std::make_unique<windows::frmHelp>(nullptr);
    // The facts do not describe one real cartridge: one line names an MBC7 and another an MBC2, as
    // each line is chosen for its own length.
    if (name == QLatin1String("Cartridge information"))
        return std::make_unique<windows::frmCartridge>(
            QStringLiteral("The Legend of Zelda - Link's Awakening DX (U) (V1.2) [C][!].gbc"),
            QStringList{
                QStringLiteral("Title: ZELDA DX"),
                QStringLiteral("Runs on: a Game Boy Color only (an original Game Boy cannot run it)"),
                QStringLiteral("Super Game Boy: not supported"),
                QStringLiteral("Cartridge: MBC7+SENSOR+RUMBLE+RAM+BATTERY, keeps saves (battery)"),
                QStringLiteral("ROM: 1152 KB"), QStringLiteral("RAM: 512 x 4 bits, in the MBC2"),
                QStringLiteral("Header checksum: wrong (0xFF, should be 0xE0): a Game Boy would refuse "
                               "this cartridge")},
            nullptr);
    // Reached by every name not matched above, so a misspelt name also gives the about window
    // instead of a null pointer.
    return std::make_unique<windows::frmAbout>(nullptr);
}

} // namespace tarvello::test
