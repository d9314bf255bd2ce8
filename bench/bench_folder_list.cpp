// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the folder list takes to open a folder of 10,000 subfolders, against a plain read of
// the same folder keeping its subfolders, with the same sort, in the same process. Run on demand:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_folder_list [subfolders]

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "bench/floor_reads.h"
#include "windows/list_controls.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::bench;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10'000;

    QTemporaryDir dir;
    const QString big = QDir(dir.path()).canonicalPath() + u"/big"_s;
    QDir().mkpath(big);
    MakeSubfolders(big, count);
    const auto expected = static_cast<qsizetype>(PlainSubfolderRead(big).size());

    windows::FolderList folders(nullptr);
    folders.resize(97, 111); // 1455 x 1665 twips at 96 dpi
    folders.show();
    const double floor = BestMilliseconds([&] { (void)PlainSubfolderRead(big); });
    // The list does nothing for the folder it already shows: each round starts one level up.
    const double opened = MedianMilliseconds(
        [&] {
            (void)folders.SetPath(big);
            QApplication::processEvents();
        },
        7, [&] { (void)folders.SetPath(dir.path()); });
    // Ancestors, the open folder, then the subfolders.
    const int ancestors = static_cast<int>(big.count(u'/'));
    if (folders.ListCount() != expected + ancestors + 1) {
        std::printf("the folder list holds %d entries, expected %lld\n", folders.ListCount(),
                    static_cast<long long>(expected + ancestors + 1));
        return 1;
    }
    std::printf("Folder list: a folder of %d subfolders\n", count);
    PrintRatio(u"folder list opened and shown"_s, opened, floor, 2.0);
    return 0;
}
