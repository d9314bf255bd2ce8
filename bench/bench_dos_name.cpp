// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the DOS name of one cartridge takes (what a launch through DOSBox gives the emulator),
// and the launch's check that DOSBox gives that name to it alone, in folders of 100,000 and
// 300,000 files, each against one plain read of the same folder in the same run. The cartridge
// is the one the folder lists last, the dearest one: DOSBox names the entries in the order the
// folder lists them, so every entry before it counts. Run on demand:
//   build-bench/bench/bench_dos_name [files ...]

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "bench/floor_reads.h"
#include "platform/dosbox/dos_paths.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::bench;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100'000, 300'000};

    std::printf("DOS name of the cartridge a folder lists last\n");
    for (const int files : sizes) {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).canonicalPath() + u"/roms"_s;
        QDir().mkpath(folder);
        MakeCartridgeFolder(folder, files / 2); // half cartridges, half other files
        const QString last = LastCartridgeListed(folder);
        if (last.isEmpty()) {
            std::printf("no cartridge in %s\n", qPrintable(folder));
            return 1;
        }
        const QString path = folder + u'/' + last;
        // The cartridge's folder is a drive of its own, as a launch mounts it.
        const platform::dos::Drives drives(folder);
        const auto dosPathOf = [&] { return platform::dos::pathOn(drives, path).value(); };
        const QString dosName = dosPathOf();
        if (!dosName.contains(u'~')) {
            std::printf("%s has no numbered DOS name: %s\n", qPrintable(last), qPrintable(dosName));
            return 1;
        }
        const double floor = MedianMilliseconds([&] { (void)LastCartridgeListed(folder); });
        // The old way took seconds a name at these sizes; three rounds tell enough then.
        const double named = MedianMilliseconds([&] { (void)dosPathOf(); }, 3);
        PrintRatio(u"%1 files: %2"_s.arg(files).arg(dosName.section(u'\\', -1)), named, floor, 1.5);
        // A launch then makes sure that DOSBox gives that name to the cartridge alone, from what
        // the DOS name found out reading the folder.
        const double checked = MedianMilliseconds(
            [&] { (void)platform::dos::checkNaming(drives, dosPathOf(), u"0.74-3"_s); }, 3);
        PrintRatio(u"  with the launch's check of that name"_s, checked, floor, 1.5);
    }
    return 0;
}
