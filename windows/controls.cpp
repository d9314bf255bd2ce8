// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

qreal LogicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int TwipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * LogicalDpi() / 1440.0));
}

int PixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / LogicalDpi()));
}

void PlaceAt(QWidget *widget, const Twips &place)
{
    widget->setGeometry(TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
                        TwipsToPixels(place.height));
}

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

Label::Label(const QString &caption, QWidget *parent) : Label(caption, Border::None, parent) {}

Label::Label(const QString &caption, Border border, QWidget *parent)
    : QLabel(caption, parent), m_border(border)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    if (border == Border::FixedSingle) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
        setWordWrap(false);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setIndent(2);
    }
}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const int captionLeft = 6;
    const int captionRight =
        title().isEmpty() ? captionLeft : captionLeft + metrics.horizontalAdvance(title()) + 4;
    const int right = width() - 2;
    const int bottom = height() - 2;

    // An etched border: a shadow line with a light line one pixel below and right of it.
    for (const auto &[offset, role] : {std::pair{1, QPalette::Light}, std::pair{0, QPalette::Mid}}) {
        painter.setPen(palette().color(role));
        const int top = lineY + offset, left = offset, r = right + offset, b = bottom + offset;
        painter.drawLine(left, top, captionLeft, top);
        painter.drawLine(captionRight, top, r, top);
        painter.drawLine(left, top, left, b);
        painter.drawLine(left, b, r, b);
        painter.drawLine(r, top, r, b);
    }
    if (!title().isEmpty()) {
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRect(captionLeft + 2, 0, captionRight - captionLeft, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title());
    }
}

TextBox::TextBox(int maxLength, QWidget *parent)
    : QLineEdit(parent), m_maxLength(maxLength > 0 ? maxLength : std::numeric_limits<int>::max())
{
    // Qt's own limit would also cut a longer text set by code (a stored value), and the next OK
    // would store the cut; the box keeps to its limit where the user enters text instead.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &TextBox::Change);
    // A dropped text would pass by the limit; an edit control takes none either.
    if (maxLength > 0)
        setAcceptDrops(false);
}

int TextBox::Room() const
{
    const qsizetype kept = text().size() - selectedText().size();
    return static_cast<int>(std::max<qsizetype>(0, m_maxLength - kept));
}

void TextBox::InsertTyped(const QString &typed)
{
    if (isReadOnly())
        return;
    const QString fits = typed.left(Room());
    if (!fits.isEmpty() || hasSelectedText())
        insert(fits);
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        InsertTyped(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool typesText = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typesText && typed.size() > Room()) {
        // The edit control refuses a character beyond its limit.
        InsertTyped(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const int replaced = event->replacementLength();
    const int room = Room() + (hasSelectedText() ? 0 : replaced);
    if (committed.size() <= room) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(committed.left(room), event->replacementStart(), replaced);
    QLineEdit::inputMethodEvent(&cut);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection of the X11 desktop, through the limit as well.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        InsertTyped(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu *TextBox::ContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        // Newer Qt names the action; older Qt is known by its (translated) text alone.
        const bool paste = action->objectName() == QLatin1String("edit-paste") ||
                           action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
        if (paste) {
            action->disconnect();
            connect(action, &QAction::triggered, this,
                    [this] { InsertTyped(QGuiApplication::clipboard()->text()); });
        }
    }
    return menu;
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = ContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    // toggled comes for a change by code as well as by the user; clicked only for the user.
    connect(this, &QCheckBox::toggled, this, &CheckBox::Click);
}

OptionButton::OptionButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // Tab enters a pair at its selected button, as on Windows; the other one is reached with
        // the arrow keys or the mouse, so a Space after Tab never switches the option.
        setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        if (!on)
            return;
        // A pair starts with neither selected (both take Tab); from the first selection on,
        // only the selected one does.
        const QWidget *pair = parentWidget();
        for (OptionButton *other : pair ? pair->findChildren<OptionButton *>(Qt::FindDirectChildrenOnly)
                                        : QList<OptionButton *>()) {
            if (other != this)
                other->setFocusPolicy(Qt::ClickFocus);
        }
        m_clickRaised = true;
        Q_EMIT Click();
    });
    // A click on the button that is already selected changes nothing, yet is a Click all the same.
    // Each click starts unmarked, so a selection by code before it does not swallow it.
    connect(this, &QRadioButton::pressed, this, [this] { m_clickRaised = false; });
    connect(this, &QRadioButton::clicked, this, [this] {
        if (!m_clickRaised)
            Q_EMIT Click();
        m_clickRaised = false;
    });
}

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    InstallControlAccessibility();
    setEditable(false);
}

UpDown::UpDown(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    InstallControlAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    for (QToolButton *arrow : {m_up, m_down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->setIconSize(QSize(6, 4));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(u"Up"_s);
    m_down->setAccessibleName(u"Down"_s);
    connect(m_up, &QToolButton::clicked, this, [this] { SetValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { SetValue(m_value - 1); });
}

void UpDown::SetRange(int low, int high)
{
    m_low = low;
    m_high = high;
    SetValue(m_value);
}

void UpDown::SetValue(int value)
{
    const int clamped = std::clamp(value, m_low, m_high);
    if (clamped == m_value)
        return;
    m_value = clamped;
    QAccessibleValueChangeEvent changed(this, m_value);
    QAccessible::updateAccessibility(&changed);
    Q_EMIT Change();
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        SetValue(m_value + 1);
        return;
    case Qt::Key_Down:
        SetValue(m_value - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void UpDown::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    ShowFocus();
}

void UpDown::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    ShowFocus();
}

void UpDown::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        ShowFocus();
}

void UpDown::ShowFocus()
{
    QPalette look = palette();
    if (hasFocus()) {
        look.setColor(QPalette::Button, look.color(QPalette::Highlight));
        look.setColor(QPalette::ButtonText, look.color(QPalette::HighlightedText));
        look.setColor(QPalette::WindowText, look.color(QPalette::HighlightedText));
    }
    for (QToolButton *arrow : {m_up, m_down})
        arrow->setPalette(look);
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

TabControl::TabControl(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        // The tabbed control reads as the page it shows.
        setAccessibleName(StripMnemonics(tabText(tab)));
        const int previous = m_previous;
        m_previous = tab;
        Q_EMIT Click(previous);
    });
}

QWidget *TabControl::AddPage(const QString &caption)
{
    auto *page = new QWidget;
    page->setAccessibleName(StripMnemonics(caption));
    addTab(page, caption);
    return page;
}

void TabControl::SetPagePlace(const Twips &place)
{
    m_pagePlace = place;
    // The tabbed control lays its pages out again on a style change, from the rectangle above.
    QEvent changed(QEvent::StyleChange);
    QApplication::sendEvent(this, &changed);
}

void TabControl::EnableShownPageOnly()
{
    for (int i = 0; i < count(); ++i)
        widget(i)->setEnabled(i == currentIndex());
}

} // namespace tarvello::windows
