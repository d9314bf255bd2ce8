// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and memory: Tarvello's start (bench_tarvello_start: app/main.cpp with a hook)
// from process start to the main window shown and idle, opening a folder of 3,000 and one of
// 100,000 cartridges, against a bare Qt Widgets program showing one line of text after one plain
// read of the same folder; then the peak resident memory of Tarvello with 100,000 cartridges
// listed against the bare program showing one empty window. Both programs sit beside this one. Run on demand
// under a display (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen:
//   xvfb-run -a build-bench/bench/bench_start

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "bench/bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;
using namespace tarvello::bench;

namespace {

struct Run
{
    double milliseconds = -1; // from the start of the process to its first idle moment
    long peakKilobytes = 0;
};

Run StartAndWait(const QString &program, const char *argument = nullptr, const char *folder = nullptr)
{
    const QByteArray path = program.toLocal8Bit();
    char *const argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(argument),
                          const_cast<char *>(folder), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = 0;
    const qint64 started = MonotonicNanoseconds();
    const int failed = ::posix_spawn(&child, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        ::close(out[0]);
        return {};
    }
    QByteArray report;
    char buffer[64];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);

    Run run;
    bool number = false;
    const qint64 idle = report.trimmed().toLongLong(&number);
    if (number && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.milliseconds = static_cast<double>(idle - started) / 1e6;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

template <typename Value> Value Median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void OpenAtStart(const QString &configFolder, const QString &folder)
{
    QSettings settings(configFolder + u"/Tarvello/Tarvello.ini"_s, QSettings::IniFormat);
    settings.beginGroup(u"settings"_s);
    settings.setValue(u"1sttime"_s, u"0"_s);
    settings.setValue(u"LastDir"_s, folder);
    settings.sync();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString tarvello = here + u"/bench_tarvello_start"_s;
    const QString bare = here + u"/bench_bare_window"_s;

    QTemporaryDir dir;
    const QString config = dir.path() + u"/config"_s;
    const QString small = dir.path() + u"/roms3000"_s;
    const QString large = dir.path() + u"/roms100000"_s;
    QDir().mkpath(small);
    QDir().mkpath(large);
    MakeCartridgeFolder(small, 3'000);
    MakeCartridgeFolder(large, 100'000);
    // Tarvello's settings live here for these runs only; the user's own are never touched.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::printf("Start-up and memory, on %s\n", platform.isEmpty()
                                                    ? ("the display " + qgetenv("DISPLAY")).constData()
                                                    : platform.constData());

    // At each size: Tarvello opening the folder, against a bare window with one line of text that
    // first reads the same folder once as plainly as a file list can.
    constexpr int Rounds = 15;
    struct Size
    {
        QString folder;
        QString what;
        double target;
    };
    for (const auto &[folder, what, target] :
         {Size{small, u"start-up, 3,000 cartridges, shown and idle"_s, 1.2},
          Size{large, u"start-up, 100,000 cartridges, shown and idle"_s, 1.3}}) {
        OpenAtStart(config, folder);
        const QByteArray folderBytes = QFile::encodeName(folder);
        std::vector<double> tarvelloTimes, floorTimes, bareTimes;
        for (int round = -2; round < Rounds; ++round) { // two rounds to warm the caches first
            const Run a = StartAndWait(tarvello);
            const Run b = StartAndWait(bare, "text", folderBytes.constData());
            const Run c = StartAndWait(bare, "text");
            if (a.milliseconds < 0 || b.milliseconds < 0 || c.milliseconds < 0) {
                std::printf("a program did not report its first idle moment\n");
                return 1;
            }
            if (round >= 0) {
                tarvelloTimes.push_back(a.milliseconds);
                floorTimes.push_back(b.milliseconds);
                bareTimes.push_back(c.milliseconds);
            }
        }
        PrintRatio(what, Median(tarvelloTimes), Median(floorTimes), target);
        std::printf("  floor: a window with one line of text %.2f ms, and one plain read of the folder\n",
                    Median(bareTimes));
    }

    OpenAtStart(config, large);
    std::vector<long> tarvelloPeaks, barePeaks;
    for (int round = 0; round < 5; ++round) {
        tarvelloPeaks.push_back(StartAndWait(tarvello).peakKilobytes);
        barePeaks.push_back(StartAndWait(bare).peakKilobytes);
    }
    const double tarvelloMb = static_cast<double>(Median(tarvelloPeaks)) / 1024.0;
    const double bareMb = static_cast<double>(Median(barePeaks)) / 1024.0;
    const double more = tarvelloMb - bareMb;
    std::printf("%-44s %9.1f MB  floor %9.1f MB  %+5.1f MB (target <= +25 MB) %s\n",
                "peak memory, 100,000 cartridges listed", tarvelloMb, bareMb, more,
                more <= 25.0 ? "ok" : "MISSED");
    return 0;
}
