// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

namespace tarvello::bench {

/// The median of several timed runs, in milliseconds; the setup before each run is not timed.
double MedianMilliseconds(const std::function<void()> &run, int rounds = 7,
                          const std::function<void()> &setup = {});

/// The best of several timed runs, in milliseconds: what the work costs when nothing else on
/// the machine gets in its way, as a floor is meant.
double BestMilliseconds(const std::function<void()> &run, int rounds = 5);

/// The system's monotonic clock, the same in every process, so that a child's report can be
/// set against the moment its parent started it.
qint64 MonotonicNanoseconds();

/// Fills the folder with `count` cartridges whose ".gb" comes in mixed case, as DOS-era
/// collections do, and `count` other files that the file list must leave out.
void MakeCartridgeFolder(const QString &folder, int count);

/// Fills the folder with `count` empty subfolders.
void MakeSubfolders(const QString &folder, int count);

/// Prints one verdict line: the figure, its floor, their ratio and whether it meets the target.
void PrintRatio(const QString &what, double measured, double floor, double target);

/// Prints a time that must stay immediate to the user (at most `limit` milliseconds).
void PrintImmediate(const QString &what, double milliseconds, double limit = 50.0);

} // namespace tarvello::bench
