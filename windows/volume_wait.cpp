// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/volume_wait.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include "platform/process.h"
#include "platform/volume_calls.h"
#include "windows/controls.h"
#include "windows/form.h"
#include "windows/own_title_bar.h"

namespace tarvello::windows {

namespace {

/// True for the events by which the user acts on a window.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

/// The program's main window: a window of Tarvello's that no other window owns.
bool IsMainWindow(const QObject *object)
{
    const auto *form = qobject_cast<const Form *>(object);
    return form != nullptr && form->parentWidget() == nullptr;
}

/// The same for the system's window that shows a widget, which is told of a close first.
bool IsMainWindowsWindow(const QObject *object)
{
    const auto *window = qobject_cast<const QWindow *>(object);
    if (window == nullptr)
        return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.cbegin(), tops.cend(), [window](const QWidget *widget) {
        return widget->windowHandle() == window && IsMainWindow(widget);
    });
}

/// The close box that a window draws in its own title bar, when the window is the main window.
bool IsMainWindowsCloseBox(const QObject *object)
{
    const auto *button = qobject_cast<const QToolButton *>(object);
    return button != nullptr && qobject_cast<const OwnTitleBar *>(button->parent()) != nullptr &&
           IsMainWindow(button->window());
}

/// Ends the program where it stands: a call that hangs in the system is never waited for, and
/// what has been written is written.
[[noreturn]] void EndNow()
{
    platform::endProgramNow(0);
}

class WaitScreen final : public QObject, public platform::VolumeWaiting
{
public:
    bool shows() const override
    {
        const QCoreApplication *application = QCoreApplication::instance();
        return qobject_cast<const QApplication *>(application) != nullptr &&
               QThread::currentThread() == application->thread();
    }

    void begin() override
    {
        // One wait at a time on this thread: no handler runs while one lasts.
        if (m_depth++ > 0)
            return;
        m_givenUp = false;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
    }

    bool keepWaiting(std::chrono::milliseconds time, const std::function<bool()> &ended) override
    {
        // Bounded by the clock, not by a timer of its own: a timer that the filter holds back
        // fires again at once on some systems, and would starve a timer that ended the wait.
        // A call's end is looked for at every turn, so that the windows go on at once after it.
        const QDeadlineTimer until(time);
        while (!m_givenUp && !until.hasExpired() && !ended()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(until.remainingTime()));
            QThread::msleep(1);
        }
        return !m_givenUp;
    }

    void end() override
    {
        if (--m_depth > 0)
            return;
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close && (IsMainWindow(watched) || IsMainWindowsWindow(watched)))
            EndNow();
        if (type == QEvent::MouseButtonRelease && IsMainWindowsCloseBox(watched))
            EndNow();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            m_givenUp = true;
        if (IsUserInput(type))
            return true;
        // A window other than the main one is not closed while its handler waits.
        if (type == QEvent::Close)
            return true;
        // A timer's handler would run inside the waiting one: it fires again after the wait.
        if (type == QEvent::Timer)
            return true;
        // The rest passes, so that the windows lay out and paint; the program's own later calls
        // (callLater) are held until the wait ends by the volume door itself.
        return false;
    }

private:
    int m_depth = 0;
    bool m_givenUp = false;
};

} // namespace

void ShowVolumeWaits()
{
    // Kept for the whole run: a call may end after every window is gone.
    static WaitScreen *const screen = [] {
        auto *made = new WaitScreen;
        platform::setVolumeWaiting(made);
        return made;
    }();
    (void)screen;
}

} // namespace tarvello::windows
