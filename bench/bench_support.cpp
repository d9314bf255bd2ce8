// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::bench {

namespace {

// Names as a collection has them: a title, a number, and a case of its own for the extension.
QByteArray CartridgeName(int i, bool matching)
{
    static const char *const titles[] = {"Alleyway",         "Batman", "Castlevania", "Donkey Kong",
                                         "Dr. Mario",        "Kirby",  "Metroid",     "Pokemon",
                                         "Super Mario Land", "Tetris", "Wario",       "Zelda"};
    // All four spellings of the extension occur in turn, so a match on "*.gb" that minds case
    // would miss three quarters of the cartridges.
    static const char *const matches[] = {".gb", ".GB", ".Gb", ".gB"};
    // ".gbc" and ".gb.bak" contain ".gb" but do not end in it, so a loose prefix or substring
    // match would count them wrongly.
    static const char *const others[] = {".gbc", ".sav", ".txt", ".GBA", ".zip", ".gb.bak"};
    const QByteArray title = titles[i % std::size(titles)];
    const QByteArray number = QByteArray::number((i * 7919) % 1000003);
    // For i = 1 this gives "Batman (7919).GB" when matching and "Batman (7919).sav" when not.
    return title + " (" + number + ")" + (matching ? matches[i % 4] : others[i % 6]);
}

} // namespace

// The setup runs before the timer starts in each round, so its cost stays out of the result. At
// least one round is needed, as the middle element is read without a check; an even number of
// rounds gives the upper of the two middle times.
double MedianMilliseconds(const std::function<void()> &run, int rounds, const std::function<void()> &setup)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Takes the fastest round, since disturbance from other work only adds time; with no rounds it
// returns -1.
double BestMilliseconds(const std::function<void()> &run, int rounds)
{
    double best = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        const double taken = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (best < 0 || taken < best)
            best = taken;
    }
    return best;
}

// The clock is shared by all processes, so bench_start can subtract its own reading from the one
// its child reports.
qint64 MonotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so that the product is computed in 64 bits.
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void MakeCartridgeFolder(const QString &folder, int count)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < count; ++i) {
        for (const bool matching : {true, false}) {
            const QByteArray path = base + CartridgeName(i, matching);
            ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
    }
}

void MakeSubfolders(const QString &folder, int count)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    // Every matching extension is three bytes long, so chopping three leaves "Batman (7919)" for i
    // = 1.
    for (int i = 0; i < count; ++i)
        ::mkdir((base + CartridgeName(i, true).chopped(3)).constData(), 0755);
}

void PrintRatio(const QString &what, double measured, double floor, double target)
{
    const double ratio = measured / floor;
    std::printf("%-44s %9.2f ms  floor %9.2f ms  %5.2fx  (target <= %.1fx) %s\n", qPrintable(what), measured,
                floor, ratio, target, ratio <= target ? "ok" : "MISSED");
    // Flushed so that each result shows at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

void PrintImmediate(const QString &what, double milliseconds, double limit)
{
    std::printf("%-44s %9.3f ms  (immediate: <= %.0f ms) %s\n", qPrintable(what), milliseconds, limit,
                milliseconds <= limit ? "ok" : "MISSED");
    std::fflush(stdout);
}

} // namespace tarvello::bench
