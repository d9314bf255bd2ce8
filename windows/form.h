// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDialog>

class QPushButton;

namespace tarvello::windows {

class OwnTitleBar;

/// Title-bar buttons of a window; every window has a fixed border and a close box.
enum class TitleBar {
    CloseOnly,        // dialogs: no minimise, no maximise
    MinimiseAndClose, // the main window
};

/// The base of every window: a fixed client area in twips, a close box that unloads the window
/// without running any of its handlers, and Enter and Esc that press only the buttons the
/// window names as its default and cancel buttons (and only while they are enabled).
/// On Wayland the window draws its own title bar and border around the client area (see
/// OwnTitleBar); elsewhere the desktop draws them.
class Form : public QDialog
{
    Q_OBJECT

public:
    Form(QWidget *parent, int clientWidthTwips, int clientHeightTwips, TitleBar titleBar);

    /// The client area, in the window's own pixels: the whole window, or what lies inside the
    /// window's own title bar and border.
    QRect ClientArea() const;
    /// The window's own title bar; nothing where the desktop draws it.
    OwnTitleBar *TitleBarShown() const { return m_titleBar; }

    /// Loads the window and shows it modally; returns once it has been unloaded.
    void ShowModal();
    /// Loads the window and shows it without blocking (the main window).
    void ShowModeless();

    /// Closes the window; nothing of it survives but what its handlers stored.
    void Unload();

    /// Moves the window so that it stands in the middle of the screen, keeping its size.
    void CentreOnScreen();

    /// Runs Form_Load once, before the window is first shown.
    void Load();

protected:
    virtual void Form_Load() = 0;

    void SetDefaultButton(QPushButton *button);
    void SetCancelButton(QPushButton *button);
    /// The order in which Tab moves the input focus.
    void SetTabOrder(const std::vector<QWidget *> &order);

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    OwnTitleBar *m_titleBar = nullptr;
    bool m_loaded = false;
};

} // namespace tarvello::windows
