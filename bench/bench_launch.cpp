// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Launch: from Command1_Click (a click on "Load the selected game") to the stand-in emulator
// running, against starting the same program directly from C++ (posix_spawn) in the same run.
// The stand-in tells that it runs by writing one byte into a pipe that it inherits. Run on demand:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_launch

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/settings_store.h"
#include "windows/controls.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::bench;

namespace {

constexpr int RunningFd = 9; // where the stand-in finds the pipe

bool WaitUntilRunning(int readEnd)
{
    char byte = 0;
    return ::read(readEnd, &byte, 1) == 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // Tarvello's settings live here for this run only; the user's own are never touched.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + u"/config"_s));
    QApplication application(argc, argv);
    windows::ApplyProgramLook();

    const QString emulator = QDir(dir.path()).canonicalPath() + u"/VGB"_s;
    const QString roms = QDir(dir.path()).canonicalPath() + u"/Roms"_s;
    QDir().mkpath(emulator);
    QDir().mkpath(roms);
    const QString program = emulator + u"/vgb.exe"_s;
    QFile script(program);
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nprintf x >&9\n") < 0)
        return 1;
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    QFile(roms + u"/Tetris.gb"_s).open(QIODevice::WriteOnly);

    int running[2];
    if (::pipe(running) != 0 || ::dup2(running[1], RunningFd) < 0)
        return 1;
    ::close(running[1]);

    for (const auto &[key, value] : {std::pair{Keys::FirstTime, u"0"_s}, std::pair{Keys::LastDir, roms},
                                     std::pair{Keys::VgbFolder, emulator}, std::pair{Keys::Cheat, u"0"_s}}) {
        if (!WriteSetting(key, value))
            return 1;
    }
    windows::Form1 form;
    form.ShowModeless();
    QApplication::processEvents();
    form.File1->SetListIndex(0);
    if (form.File1->FileName() != u"Tetris.gb"_s)
        return 1;

    bool allRan = true;
    const double clicked = MedianMilliseconds(
        [&] {
            form.Command1->click();
            allRan = WaitUntilRunning(running[0]) && allRan;
        },
        41);

    const QByteArray path = QFile::encodeName(program);
    const QByteArray cartridge = QFile::encodeName(roms + u"/Tetris.gb"_s);
    char *const args[] = {const_cast<char *>(path.constData()), const_cast<char *>(cartridge.constData()),
                          nullptr};
    const double direct = MedianMilliseconds(
        [&] {
            pid_t child = 0;
            allRan = ::posix_spawn(&child, path.constData(), nullptr, nullptr, args, environ) == 0 &&
                     WaitUntilRunning(running[0]) && allRan;
            ::waitpid(child, nullptr, 0);
        },
        41);
    if (!allRan) {
        std::printf("the stand-in emulator did not run every time\n");
        return 1;
    }
    std::printf("Launch: a click on \"Load the selected game\" to the stand-in emulator running\n");
    PrintRatio(u"launch, Command1_Click to the emulator running"_s, clicked, direct, 1.5);
    return 0;
}
