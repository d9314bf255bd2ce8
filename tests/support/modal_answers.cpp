// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/modal_answers.h"

#include <deque>
#include <utility>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tarvello::test {

namespace {

struct Answers
{
    std::deque<std::function<void(QWidget *)>> pending;
    QList<QPointer<QWidget>> answered;
    bool polling = false;
    bool watching = false;
    // A modal window that no answer is waiting for, and since when it has been seen.
    QPointer<QWidget> stray;
    QDeadlineTimer strayFor;
    QStringList strays; // what the windows closed as strays showed
};

// How long a modal window nobody answers may stay before the test closes it and fails: far
// longer than any answer takes, far shorter than the test's own time-out.
constexpr int StrayModalLimit = 20000;

Answers &PendingAnswers()
{
    static Answers instance;
    return instance;
}

bool AlreadyAnswered(QWidget *window)
{
    for (const QPointer<QWidget> &seen : PendingAnswers().answered) {
        if (seen == window)
            return true;
    }
    return false;
}

// Each poll is a timer of its own: an action that opens a nested modal window keeps running
// while the next poll answers that window.
void Poll()
{
    Answers &state = PendingAnswers();
    if (state.pending.empty()) {
        state.polling = false;
        return;
    }
    QTimer::singleShot(5, qApp, Poll);
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || AlreadyAnswered(window))
        return;
    auto action = std::move(state.pending.front());
    state.pending.pop_front();
    state.answered.append(window);
    action(window);
}

QString WhatItShows(QWidget *window)
{
    QString shown =
        QString::fromLatin1(window->metaObject()->className()) + u" \""_s + window->windowTitle() + u'"';
    if (auto *box = qobject_cast<QMessageBox *>(window))
        shown += u": "_s + box->text();
    return shown;
}

// A modal window that opened where the test gave no answer would wait for good (an error the
// test did not expect): it is closed after a while, and the test fails with what it showed.
void WatchForStrays()
{
    Answers &state = PendingAnswers();
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || !state.pending.empty() || AlreadyAnswered(window)) {
        state.stray = nullptr;
        return;
    }
    if (state.stray != window) {
        state.stray = window;
        state.strayFor = QDeadlineTimer(StrayModalLimit);
        return;
    }
    if (!state.strayFor.hasExpired())
        return;
    const QString shown = WhatItShows(window);
    qWarning("closing a modal window that no answer was given for: %s", qPrintable(shown));
    state.strays.append(shown);
    state.stray = nullptr;
    window->close();
}

} // namespace

void OnNextModal(std::function<void(QWidget *)> action)
{
    Answers &state = PendingAnswers();
    if (!state.watching) {
        state.watching = true;
        auto *watch = new QTimer(qApp);
        QObject::connect(watch, &QTimer::timeout, qApp, WatchForStrays);
        watch->start(500);
    }
    state.pending.push_back(std::move(action));
    if (!state.polling) {
        state.polling = true;
        QTimer::singleShot(5, qApp, Poll);
    }
}

bool AllModalsAnswered()
{
    return PendingAnswers().pending.empty();
}

void ForgetModalAnswers()
{
    PendingAnswers().pending.clear();
}

void AnswerNextMessage(QList<SeenMessage> &seen, QMessageBox::StandardButton press)
{
    OnNextModal([&seen, press](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box) {
            seen.append({window->windowTitle(), QStringLiteral("<not a message box>"), {}, {}, {}});
            window->close();
            return;
        }
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        seen.append({box->windowTitle(), box->text(), box->standardButtons(), defaultButton, box->icon(),
                     box->textFormat()});
        if (QAbstractButton *button = box->button(press))
            button->click();
        else
            box->close();
    });
}

void EndWindowTest()
{
    const bool answered = AllModalsAnswered();
    const QStringList strays = std::exchange(PendingAnswers().strays, {});
    ForgetModalAnswers();
    QVERIFY2(strays.isEmpty(),
             qPrintable(u"a modal window opened that the test did not expect: "_s + strays.join(u"; "_s)));
    QVERIFY2(answered, "a modal answer the test gave was never taken");
    const QList<QWidget *> open = OpenWindows();
    QVERIFY2(open.isEmpty(), qPrintable(u"a window is left open: "_s +
                                        (open.isEmpty() ? QString() : open.first()->windowTitle())));
}

QList<QWidget *> OpenWindows(const QWidget *except)
{
    QList<QWidget *> open;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != except && window->isVisible() && window->isWindow() && !window->inherits("QMenu"))
            open.append(window);
    }
    return open;
}

} // namespace tarvello::test
