// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/process.h"

namespace tarvello {

/// What the launch needs from the windows: a message box, and the GameGenie window.
class LaunchUi
{
public:
    virtual ~LaunchUi() = default;

    /// Shows the text in an OK-only message box titled "Tarvello" and returns when it is closed.
    virtual void ShowMessage(const QString &text) = 0;

    /// Shows the GameGenie code window modally and returns once it has closed, however it closed.
    virtual void ShowCheatWindow() = 0;
};

/// The main window's working values of the latest launch.
struct LaunchValues
{
    QString ExeDir;       // the emulator's folder, read afresh at every launch
    QString SelectedFile; // full path of the chosen cartridge
    QString Shortname;    // the form of SelectedFile that the emulator opens
};

/// The emulator started on a cartridge: "<folder>/vgb.exe <short name>".
platform::CommandLine PlainLaunchCommand(const QString &exeDir, const QString &shortname);

/// The "-cheat " options for the codes as typed: a code counts only while every box before it
/// holds text too.
QString CheatOptions(const QString &code1, const QString &code2, const QString &code3);

/// Whether the code has one of the forms of the Game Boy's GameGenie codes: ABC-DEF or
/// ABC-DEF-GHI, each letter a hex digit in either case. Only a hint for the user: any text is
/// passed on all the same.
bool IsGameGenieCode(const QString &code);

/// The emulator started with options: "<folder>/vgb.exe <options> <short name>", two blanks in
/// a row when there are no options.
platform::CommandLine CheatLaunchCommand(const QString &folder, const QString &options,
                                         const QString &shortname);

/// Starts the emulator on the file of the folder, or asks for GameGenie codes first when the
/// "Cheat" setting is "1". A launch that starts the emulator keeps the file's path in "LastFile".
void LaunchGame(LaunchUi &ui, LaunchValues &values, const QString &folder, const QString &fileName);

/// Starts the emulator with the typed codes on the cartridge that LaunchGame handed over.
void LaunchWithCheats(LaunchUi &ui, const QString &code1, const QString &code2, const QString &code3);

} // namespace tarvello
