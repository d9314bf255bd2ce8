// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a program to time its start: once a window has been shown and painted and the
// event loop is about to wait for the next event (the program is idle), prints the monotonic
// clock in nanoseconds on stdout and ends the program. The program's own code is unchanged:
// this hooks in when the application object is made.

#include <cstdio>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "bench/bench_support.h"

namespace {

/// Notes the first paint of a top-level window.
class PaintWatch final : public QObject
{
public:
    using QObject::QObject;
    QWidget *painted = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                painted = widget;
        }
        return QObject::eventFilter(watched, event);
    }
};

void WatchForFirstIdle()
{
    auto *watch = new PaintWatch(qApp);
    qApp->installEventFilter(watch);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watch, [=] {
        const QWidget *window = watch->painted;
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        std::printf("%lld\n", static_cast<long long>(tarvello::bench::MonotonicNanoseconds()));
        std::fflush(stdout);
        QObject::disconnect(dispatcher, nullptr, watch, nullptr);
        QCoreApplication::exit(0);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForFirstIdle)
