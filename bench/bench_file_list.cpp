// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the file list takes to fill from a folder of N cartridges and N other files, against
// a plain read of the same folder with the same case-free match and sort in the same process;
// then, at 100,000 (or the largest N asked for), how long typing a letter, scrolling and selecting
// take. Run on demand:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_file_list [N ...]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "bench/floor_reads.h"
#include "windows/list_controls.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::bench;

namespace {

void Press(QWidget *list, Qt::Key key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(list, &release);
    QApplication::processEvents(); // the view moves, lays its rows out and paints
}

// Typing, scrolling and selecting in a list of many names, each measured with its repaint.
void MeasureInteraction(windows::FileList &files)
{
    const int rows = files.ListCount();
    files.setFocus();
    files.SetListIndex(0);
    QApplication::processEvents();

    int letter = 0;
    const QString letters = u"tkzamwdbcps"_s;
    PrintImmediate(u"  jump by a letter"_s,
                   MedianMilliseconds(
                       [&] {
                           const QString typed = letters.mid(letter++ % letters.size(), 1);
                           Press(&files, Qt::Key(Qt::Key_A + (typed.at(0).unicode() - u'a')), typed);
                       },
                       21));
    // A letter that begins no name searches the whole list before it gives up.
    PrintImmediate(u"  a letter that begins no name"_s,
                   MedianMilliseconds([&] { Press(&files, Qt::Key_Q, u"q"_s); }, 21));
    PrintImmediate(u"  Page Down"_s, MedianMilliseconds([&] { Press(&files, Qt::Key_PageDown); }, 21));
    PrintImmediate(u"  End, then Home"_s, MedianMilliseconds(
                                              [&] {
                                                  Press(&files, Qt::Key_End);
                                                  Press(&files, Qt::Key_Home);
                                              },
                                              21));
    int step = 0;
    PrintImmediate(u"  scroll bar dragged to a far place"_s,
                   MedianMilliseconds(
                       [&] {
                           QScrollBar *bar = files.verticalScrollBar();
                           bar->setValue(++step % 2 ? bar->maximum() * 3 / 4 : bar->maximum() / 5);
                           QApplication::processEvents();
                       },
                       21));
    int pick = 0;
    PrintImmediate(u"  select a name and read it"_s, MedianMilliseconds(
                                                         [&] {
                                                             files.SetListIndex((pick += 37'117) % rows);
                                                             QApplication::processEvents();
                                                             (void)files.FileName();
                                                         },
                                                         21));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1'000, 10'000, 100'000, 1'000'000};

    std::printf("File list: N cartridges (\"*.gb\" in mixed case) and N other files\n");
    windows::FileList files(u"*.gb"_s, nullptr);
    files.resize(193, 136); // 2895 x 2040 twips at 96 dpi
    files.show();
    const int interactAt =
        std::find(counts.begin(), counts.end(), 100'000) != counts.end() ? 100'000 : counts.back();
    for (const int count : counts) {
        // Two million files take a while to make, so the largest folder is timed fewer times.
        const int rounds = count >= 1'000'000 ? 3 : 7;
        QTemporaryDir dir;
        MakeCartridgeFolder(dir.path(), count);
        const auto expected =
            static_cast<qsizetype>(PlainCartridgeRead(dir.path()).size()); // warms the cache too
        const double floor = BestMilliseconds([&] { (void)PlainCartridgeRead(dir.path()); });
        const double filled = MedianMilliseconds(
            [&] {
                (void)files.SetPath(dir.path());
                QApplication::processEvents(); // entries ready and shown
            },
            rounds);
        if (files.ListCount() != expected) {
            std::printf("the file list holds %d names, the plain read %lld\n", files.ListCount(),
                        static_cast<long long>(expected));
            return 1;
        }
        PrintRatio(u"file list filled and shown, N=%1"_s.arg(count), filled, floor,
                   count >= 100'000 ? 1.3 : 2.0);
        if (count == interactAt)
            MeasureInteraction(files);
    }
    return 0;
}
