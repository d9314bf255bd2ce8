// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvello's start: the command line, the main window, and the message loop until it closes.

#include <cstdio>
#include <optional>

#include <QApplication>

#include "core/command_line.h"
#include "core/program_version.h"
#include "platform/display.h"
#include "platform/native_names.h"
#include "platform/process.h"
#include "platform/volume_calls.h"
#include "windows/controls.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

namespace {

/// Reads the command line; true when it asks only for a text, which has then been printed.
bool HandledCommandLine(int argc, char **argv, tarvello::StartRequest &request, int &exitCode)
{
    request = tarvello::ParseCommandLine(tarvello::platform::programArguments(argc, argv));
    if (request.action == tarvello::StartRequest::Action::Run)
        return false;
    const QByteArray text = request.text.toLocal8Bit();
    std::fputs(text.constData(), request.action == tarvello::StartRequest::Action::Print ? stdout : stderr);
    exitCode = request.exitCode;
    return true;
}

/// The program up to its end, with the code it ends with.
int Run(int argc, char **argv)
{
    // --help and --version need no display, and a wrong option is told before one is looked for.
    tarvello::StartRequest request;
    if (int exitCode = 0; HandledCommandLine(argc, argv, request, exitCode))
        return exitCode;

    // Qt would abort without a display, or with one it cannot open; the user is better served
    // by one plain line.
    if (const std::optional<QString> missing = tarvello::platform::missingDisplay(argc, argv)) {
        std::fprintf(stderr, "tarvello: no display found (%s); start it from a desktop session.\n",
                     qPrintable(*missing));
        return 1;
    }
    const QString tried = tarvello::platform::displaysTried(argc, argv);
    std::optional<tarvello::platform::DisplayOpening> opening(std::in_place, [&tried] {
        std::fprintf(stderr, "tarvello: cannot open the display (%s); start it from a desktop session.\n",
                     qPrintable(tried));
    });
    QApplication application(argc, argv);
    opening.reset();
    // Wayland compositors find the program's icon and name through its desktop entry, named
    // after the app id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(tarvello::ProgramAppId));
    tarvello::windows::ApplyProgramLook();
    QApplication::setWindowIcon(tarvello::windows::ProgramIcon());

    // Read again without the options that Qt has taken, every byte of the cartridge's path kept.
    request = tarvello::ParseCommandLine(tarvello::platform::programArguments(argc, argv));

    tarvello::windows::Form1 main;
    main.ShowModeless();
    // A cartridge given on the command line is loaded once the main window is up: on a first
    // run after the greeting and the settings dialog, which the window's load has shown.
    if (!request.cartridge.isEmpty())
        tarvello::platform::callLater(&main, [&main, &request] { main.OpenCartridge(request.cartridge); });
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Ended once the windows and the application are gone, without waiting for a call's thread.
    return tarvello::platform::finishProgram(Run(argc, argv));
}
