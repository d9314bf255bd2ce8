// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tarvello::test {

/// Gives the next modal window that opens to the action, from inside that window's exec():
/// the action reads it and presses its buttons as a user would. Answers are given in the order
/// they were asked for; an action may ask for the answer of a window that it makes open.
void OnNextModal(std::function<void(QWidget *)> action);

/// Shows the window modally and lets the action use it as a user would; a window that the action
/// left open is then closed with its close box. Returns whether the action left it open.
template <typename Window> bool RunModal(Window &window, const std::function<void(Window &)> &action)
{
    bool leftOpen = false;
    OnNextModal([&](QWidget *) {
        action(window);
        leftOpen = window.isVisible();
        if (leftOpen)
            window.close();
    });
    window.ShowModal();
    return leftOpen;
}

/// True when every answer asked for has been given.
bool AllModalsAnswered();
/// Forgets answers that were never given (a test that failed before its window opened).
void ForgetModalAnswers();
/// What every window test checks at its end: each answer it gave was taken, no modal window
/// opened that it gave no answer for (such a window is closed after 20 s, and named here), and
/// no window is left open, so a window a test leaves open fails it. The answers are forgotten
/// either way.
void EndWindowTest();

/// The text and title of a message box, and the buttons it offers.
struct SeenMessage
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText; // how the box reads its text: markup or plain
};

/// Answers the next modal window, which must be a message box, by pressing the button; what it
/// showed is appended to the list.
void AnswerNextMessage(QList<SeenMessage> &seen, QMessageBox::StandardButton press = QMessageBox::Ok);

/// The visible top-level windows, the main window under test excepted.
QList<QWidget *> OpenWindows(const QWidget *except = nullptr);

} // namespace tarvello::test
