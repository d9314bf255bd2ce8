// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on a settings file that holds 100,000 keys besides Tarvello's own (about
// 2 MB, as a file shared with other tools or grown by hand may): the dialog opening until it
// shows, and OK until it has stored every value and written VGB-DOS.CFG; the first against one
// plain read of the same file split into its lines, the second against that read and one safe
// save of the file (written anew, flushed and renamed over), which a changed value needs. Run on
// demand:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_settings [extra keys]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/settings_store.h"
#include "platform/volume_calls.h"
#include "windows/controls.h"
#include "windows/program_look.h"
#include "windows/settings_dialog.h"

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::bench;

namespace {

/// Opens the settings dialog and, once it shows, runs the action in it; the time from the start
/// until it shows.
double OpenDialog(const std::function<void(windows::frmOptions &)> &action)
{
    QElapsedTimer timer;
    timer.start();
    double shown = 0;
    windows::frmOptions dialog(nullptr);
    // As the user acts: once the dialog shows, never inside a wait of its load for the file.
    platform::callLater(&dialog, [&] {
        shown = double(timer.nsecsElapsed()) / 1e6;
        action(dialog);
        if (dialog.isVisible())
            dialog.close();
    });
    dialog.ShowModal();
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    const int extraKeys = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    // Tarvello's settings live here for this run only; the user's own are never touched.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + u"/config"_s));
    QApplication application(argc, argv);
    windows::ApplyProgramLook();

    const QString emulator = QDir(dir.path()).canonicalPath() + u"/VGB"_s;
    QDir().mkpath(emulator);
    if (!WriteSetting(Keys::FirstTime, u"0"_s) || !WriteSetting(Keys::VgbFolder, emulator))
        return 1;
    const QString file = SettingsLocation();
    {
        QFile settings(file);
        if (!settings.open(QIODevice::Append))
            return 1;
        QByteArray extra;
        for (int i = 0; i < extraKeys; ++i)
            extra += "Other" + QByteArray::number(i).rightJustified(6, '0') + "=/g/vgb1\n";
        if (settings.write(extra) != extra.size())
            return 1;
    }
    std::printf("Settings file of %lld bytes, %d keys besides Tarvello's\n",
                static_cast<long long>(QFile(file).size()), extraKeys);

    const double read = MedianMilliseconds([&] {
        QFile settings(file);
        if (settings.open(QIODevice::ReadOnly))
            (void)settings.readAll().split('\n');
    });
    // What any safe save of the same file costs: a new file written, flushed and renamed over.
    const QByteArray whole = [&] {
        QFile settings(file);
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    }();
    const QString copy = dir.path() + u"/copy.ini"_s;
    const double save = MedianMilliseconds([&] {
        const QByteArray side = QFile::encodeName(copy + u".new"_s);
        const int fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, whole.constData(), size_t(whole.size())) != whole.size() ||
            ::fsync(fd) != 0)
            std::printf("the copy could not be written\n");
        ::close(fd);
        ::rename(side.constData(), QFile::encodeName(copy).constData());
    });
    QList<double> opens, oks;
    bool allClosed = true;
    for (int round = 0; round < 3; ++round) {
        opens << OpenDialog([&](windows::frmOptions &dialog) {
            // A change in every round, so that OK stores values for real.
            dialog.TxtVperiod->setText(QString::number(70000 + round));
            QElapsedTimer timer;
            timer.start();
            dialog.cmdOK->click();
            oks << double(timer.nsecsElapsed()) / 1e6;
            allClosed = allClosed && !dialog.isVisible();
        });
    }
    if (!allClosed || !QFile::exists(emulator + u"/VGB-DOS.CFG"_s)) {
        std::printf("OK did not close the dialog and write VGB-DOS.CFG every time\n");
        return 1;
    }
    std::sort(opens.begin() + 1, opens.end());
    std::sort(oks.begin(), oks.end());
    // The first open is the first read of the file since it grew; the others find it unchanged.
    PrintRatio(u"settings dialog, first open after a change"_s, opens[0], read, 3.0);
    PrintRatio(u"settings dialog, open until shown"_s, opens[1], read, 3.0);
    PrintRatio(u"settings dialog, OK until stored"_s, oks[1], read + save, 3.0);
    return 0;
}
