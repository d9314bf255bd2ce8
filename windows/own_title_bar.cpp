// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/own_title_bar.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace tarvello::windows {

// Draws a window's title bar as a child widget and passes its actions on to that window. The
// constructor connects the buttons to the window and watches its events, so a changed title, icon
// or active state leads to a repaint. Resizing places the buttons from the right edge inwards, and
// painting fits the title into the space they leave. A left press on the bar itself hands the move
// to the windowing system.
bool OwnTitleBar::Wanted()
{
    // An unset variable and an empty one both count as empty; any other value, even 0, gives
    // false.
    return QGuiApplication::platformName().startsWith(u"wayland"_s) &&
           qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION");
}

OwnTitleBar::OwnTitleBar(QWidget *window, bool minimise) : QWidget(window), m_close(new QToolButton(this))
{
    if (minimise) {
        m_minimise = new QToolButton(this);
        m_minimise->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton, nullptr, this));
        m_minimise->setAccessibleName(u"Minimise"_s);
        connect(m_minimise, &QToolButton::clicked, window, &QWidget::showMinimized);
    }
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    m_close->setAccessibleName(u"Close"_s);
    // The close box unloads the window as the desktop's own would: no handler runs.
    connect(m_close, &QToolButton::clicked, window, &QWidget::close);
    for (QToolButton *button : {m_minimise, m_close}) {
        if (!button)
            continue;
        // A click on the bar must not take the keyboard focus from the control that has it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
    }
    setAutoFillBackground(true);
    // The title and the active look follow the window.
    window->installEventFilter(this);
}

bool OwnTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange ||
        event->type() == QEvent::ActivationChange)
        update();
    // The event is only observed: the base returns false, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void OwnTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = height() - 4;
    int right = width() - 2;
    // The close button comes first, so it stays outermost. In a bar 300 wide and 24 high, side is
    // 20: close lands at x 278 and minimise at 256.
    for (QToolButton *button : {m_close, m_minimise}) {
        if (!button)
            continue;
        right -= side;
        button->setGeometry(right, 2, side, side);
        button->setIconSize(QSize(side - 6, side - 6));
        right -= 2;
    }
}

QRect OwnTitleBar::TitleArea() const
{
    const int left = 4 + 16 + 4;
    const int right = (m_minimise ? m_minimise : m_close)->x() - 4;
    // With minimise at x 256 the title gets 24 to 252, 228 pixels; a bar too narrow gives width 0,
    // not a negative one.
    return QRect(left, 0, std::max(0, right - left), height());
}

void OwnTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    const QIcon icon = window()->windowIcon();
    icon.paint(&painter, QRect(4, (height() - 16) / 2, 16, 16), Qt::AlignCenter,
               active ? QIcon::Normal : QIcon::Disabled);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
    const QRect area = TitleArea();
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(bold).elidedText(window()->windowTitle(), Qt::ElideRight, area.width()));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void OwnTitleBar::mousePressEvent(QMouseEvent *event)
{
    // The window has no handle until its native window exists, and without one no move can start.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace tarvello::windows
