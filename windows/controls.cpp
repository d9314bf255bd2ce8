// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QWindow>

#include "windows/volume_wait.h"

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

QFont ProgramFont(const QStringList &families, qreal pointSize, bool serif)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            QFont font(family);
            font.setPointSizeF(pointSize);
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    if (serif)
        font.setFamily(u"serif"_s);
    font.setPointSizeF(pointSize);
    return font;
}

namespace {

void DrawFocusDots(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// Fusion with the measures the windows were laid out for: check boxes and option buttons with a
// 13-pixel box and the text 4 pixels beside it, tabbed pages at their layout's place, and a
// focus that can be seen on every control.
class ProgramStyle final : public QProxyStyle
{
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The focus is a dotted rectangle, as on Windows, in the colour of the text it surrounds:
        // the style's own faint outline could not be seen on a selected list entry.
        if (element == PE_FrameFocusRect) {
            if (option->state & State_KeyboardFocusChange) {
                const bool selected = option->state & State_Selected;
                DrawFocusDots(painter, option->rect,
                              option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            }
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // A button with the keyboard's focus shows the dots inside; the style's own highlight
        // alone does not tell it from the window's default button.
        const State keyboardFocus = State_HasFocus | State_KeyboardFocusChange;
        if (element == CE_PushButton && (option->state & keyboardFocus) == keyboardFocus) {
            DrawFocusDots(painter,
                          subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1),
                          option->palette.color(QPalette::ButtonText));
        }
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        // A tabbed control's pages stand where its window's layout puts them.
        if (element == SE_TabWidgetTabContents) {
            if (const auto *tabs = qobject_cast<const TabControl *>(widget); tabs && tabs->PagePlace()) {
                const Twips page = *tabs->PagePlace();
                return QRect(TwipsToPixels(page.left), TwipsToPixels(page.top), TwipsToPixels(page.width),
                             TwipsToPixels(page.height));
            }
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

namespace {

// The families of the program font, best first: MS Sans Serif, which the layouts were made for,
// then the fonts of Arial's metrics; any other font is a fallback that may need narrowing.
const QStringList &ProgramFamilies()
{
    static const QStringList families = {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Liberation Sans"_s,
                                         u"Arial"_s, u"Nimbus Sans"_s};
    return families;
}

bool &FallbackFontInUse()
{
    static bool fallback = false;
    return fallback;
}

} // namespace

void ApplyProgramLook()
{
    // One style on every platform, so the windows look as they were tested.
    QApplication::setStyle(new ProgramStyle);
    // MS Sans Serif where it is installed; else a font of Arial's metrics, a twentieth narrower:
    // Arial's letters are that much wider than those the layouts were made for, and at full
    // width "Prompt for GameGenie codes" and the four-line labels would not fit their boxes.
    // Any other font starts there too, and each window narrows it further until its captions fit.
    QFont font = ProgramFont(ProgramFamilies(), 8.25);
    const bool msSansSerif = ProgramFamilies().mid(0, 2).contains(font.family(), Qt::CaseInsensitive);
    FallbackFontInUse() = !ProgramFamilies().contains(font.family(), Qt::CaseInsensitive);
    if (!msSansSerif)
        font.setStretch(95);
    QApplication::setFont(font);
}

bool ProgramFontIsFallback()
{
    return FallbackFontInUse();
}

QIcon ProgramIcon()
{
    // Decoding the six pictures is a good part of the start, and every window carries the icon:
    // it is made once and shared (kept to the end of the process, past the application object).
    static const QIcon *const icon = [] {
        auto *made = new QIcon;
        for (const int size : {16, 32, 48, 64, 128, 256})
            made->addFile(u":/icons/hicolor/%1x%1/apps/tarvello.png"_s.arg(size), QSize(size, size));
        return made;
    }();
    return *icon;
}

bool CaptionFits(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    const QStyle *style = control->style();
    const auto contents = [&](QStyle::SubElement element, const QString &text) {
        QStyleOptionButton option;
        option.initFrom(control);
        option.text = text;
        return style->subElementRect(element, &option, control).intersected(control->rect());
    };
    if (const auto *box = qobject_cast<const QAbstractButton *>(control); box && box->isCheckable()) {
        const bool option = qobject_cast<const QRadioButton *>(control) != nullptr;
        const QRect room =
            contents(option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, box->text());
        return metrics.horizontalAdvance(box->text()) <= room.width() && metrics.height() <= room.height();
    }
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return metrics.horizontalAdvance(button->text()) <=
               contents(QStyle::SE_PushButtonContents, button->text()).width();
    if (const auto *label = qobject_cast<const QLabel *>(control); label && !label->text().isEmpty()) {
        const int margin = label->margin();
        const QRect room =
            label->contentsRect().adjusted(std::max(label->indent(), 0) + margin, margin, -margin, -margin);
        const QRect needed = metrics.boundingRect(
            room, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
        return needed.width() <= room.width() && needed.height() <= room.height();
    }
    if (const auto *frame = qobject_cast<const Frame *>(control); frame && !frame->title().isEmpty()) {
        // As the frame draws it: the caption from 8 px on, the border line 2 px inside the edge.
        return 8 + metrics.horizontalAdvance(frame->title()) + 4 <= frame->width() - 2;
    }
    if (const auto *tabs = qobject_cast<const QTabWidget *>(control)) {
        // The tabs side by side, each as wide as its caption needs, without scroll buttons; the
        // bar may not be laid out yet, so its wanted size is measured rather than its tabs.
        return tabs->tabBar()->sizeHint().width() <= tabs->width();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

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
    NarrowFallbackUntilCaptionsFit();
}

void Form::NarrowFallbackUntilCaptionsFit()
{
    if (!ProgramFontIsFallback())
        return;
    std::vector<QWidget *> controls;
    for (QWidget *control : findChildren<QWidget *>()) {
        if (!control->isWindow())
            controls.push_back(control);
    }
    const auto allFit = [&] { return std::all_of(controls.begin(), controls.end(), CaptionFits); };
    if (allFit())
        return;
    // The window and each control with a font of its own, each narrowed from its own font.
    std::vector<std::pair<QWidget *, QFont>> fonts = {{this, font()}};
    for (QWidget *control : controls) {
        if (control->testAttribute(Qt::WA_SetFont))
            fonts.emplace_back(control, control->font());
    }
    const auto narrowTo = [&](int stretch) {
        for (auto &[widget, own] : fonts) {
            QFont narrowed = own;
            narrowed.setStretch(stretch);
            widget->setFont(narrowed);
        }
    };
    // The widest stretch at which every caption fits: the fallback's letters are wider than
    // those of the font the layouts were made for, by a measure that differs from font to font.
    const int fullWidth = font().stretch() > 0 ? font().stretch() : 100;
    int misfits = fullWidth;
    int fits = NarrowestStretch;
    narrowTo(fits);
    if (!allFit())
        return; // as narrow as letters can be read; some caption is cut all the same
    while (misfits - fits > 1) {
        const int middle = (fits + misfits) / 2;
        narrowTo(middle);
        (allFit() ? fits : misfits) = middle;
    }
    narrowTo(fits);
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

// ---------------------------------------------------------------------------------------------

bool OwnTitleBar::Wanted()
{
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
    return QWidget::eventFilter(watched, event);
}

void OwnTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = height() - 4;
    int right = width() - 2;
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
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------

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
