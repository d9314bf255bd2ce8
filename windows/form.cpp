// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "windows/controls.h"
#include "windows/own_title_bar.h"
#include "windows/program_look.h"
#include "windows/volume_wait.h"

namespace tarvello::windows {

Form::Form(QWidget *parent, int clientWidthTwips, int clientHeightTwips, TitleBar titleBar) : QDialog(parent)
{
    ShowVolumeWaits();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (titleBar == TitleBar::MinimiseAndClose)
        flags = (flags & ~Qt::Dialog) | Qt::Window | Qt::WindowMinimizeButtonHint;
    const QSize client(TwipsToPixels(clientWidthTwips), TwipsToPixels(clientHeightTwips));
    if (OwnTitleBar::Wanted()) {
        // Only the window's kind and no frame: Qt would put the frame back for any title-bar hint.
        setWindowFlags((flags & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
        m_titleBar = new OwnTitleBar(this, titleBar == TitleBar::MinimiseAndClose);
        const QRect area = ClientArea();
        m_titleBar->setGeometry(1, 1, client.width(), area.top() - 1);
        setFixedSize(client.width() + 2, area.top() + client.height() + 1);
    } else {
        setWindowFlags(flags);
        setFixedSize(client);
    }
    setSizeGripEnabled(false);
    setWindowIcon(ProgramIcon());
}

QRect Form::ClientArea() const
{
    if (!m_titleBar)
        return rect();
    // A line of border, the title bar, then the client area; a line of border left, right and below.
    const int top = 1 + std::max(fontMetrics().height() + 8, 22);
    return QRect(1, top, width() - 2, height() - top - 1);
}

void Form::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!m_titleBar)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Form::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // The controls were placed from the top-left corner of the client area, which lies inside
    // the window's own title bar and border where it draws them.
    if (m_titleBar) {
        const QPoint offset = ClientArea().topLeft();
        for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control != m_titleBar && !control->isWindow())
                control->move(control->pos() + offset);
        }
    }
    NameUncaptionedControls(this);
    Form_Load();
    NarrowFallbackUntilCaptionsFit(this);
}

void Form::ShowModal()
{
    Load();
    setModal(true);
    exec();
}

void Form::ShowModeless()
{
    Load();
    show();
}

void Form::Unload()
{
    done(QDialog::Rejected);
}

void Form::CentreOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

void Form::SetDefaultButton(QPushButton *button)
{
    m_defaultButton = button;
    button->setDefault(true);
}

void Form::SetCancelButton(QPushButton *button)
{
    m_cancelButton = button;
}

void Form::SetTabOrder(const std::vector<QWidget *> &order)
{
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press an auto-default button on Enter and close itself on Esc; a window
    // here presses only the buttons it names, and only while they are enabled.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        if (m_defaultButton && m_defaultButton->isEnabled() && m_defaultButton->isVisible())
            m_defaultButton->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (event->modifiers() != Qt::NoModifier)
            break;
        if (m_cancelButton && m_cancelButton->isEnabled() && m_cancelButton->isVisible())
            m_cancelButton->click();
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvello::windows
