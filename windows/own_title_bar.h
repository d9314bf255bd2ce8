// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>
#include <QWidget>

namespace tarvello::windows {

/// The title bar that a window draws itself on Wayland, where Qt's own decorations would offer a
/// maximise button on a window of fixed size and cut a short title beside their three buttons:
/// the icon, the title, and only the buttons the window has (minimise for the main window,
/// close for all). Dragging it moves the window.
class OwnTitleBar final : public QWidget
{
    Q_OBJECT

public:
    OwnTitleBar(QWidget *window, bool minimise);

    /// Whether windows draw their own title bars here: on Wayland, unless decorations are off.
    static bool Wanted();

    QToolButton *MinimiseButton() const { return m_minimise; }
    QToolButton *CloseButton() const { return m_close; }
    /// Where the title is written.
    QRect TitleArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *m_minimise = nullptr;
    QToolButton *m_close;
};

} // namespace tarvello::windows
