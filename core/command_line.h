// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tarvello {

/// What the command line asks for: to print a text and end, or to run, maybe on a cartridge.
struct StartRequest
{
    enum class Action {
        Run,   // open the main window, and start the cartridge when one is given
        Print, // print the text on standard output and end with the exit code (help, version)
        Fail,  // print the text on standard error and end with the exit code (a usage error)
    };

    Action action = Action::Run;
    int exitCode = 0;
    QString text;
    /// The cartridge to start, as a full path; empty when none was given.
    QString cartridge;
};

/// Reads the program's arguments, its own name first. Qt's own options for the windows
/// (-platform, -style, ...) are let through for the application to take.
StartRequest ParseCommandLine(const QStringList &arguments);

} // namespace tarvello
