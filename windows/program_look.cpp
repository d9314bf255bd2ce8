// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/program_look.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include "windows/controls.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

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

void NarrowFallbackUntilCaptionsFit(QWidget *window)
{
    if (!ProgramFontIsFallback())
        return;
    std::vector<QWidget *> controls;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isWindow())
            controls.push_back(control);
    }
    const auto allFit = [&] { return std::all_of(controls.begin(), controls.end(), CaptionFits); };
    if (allFit())
        return;
    // The window and each control with a font of its own, each narrowed from its own font.
    std::vector<std::pair<QWidget *, QFont>> fonts = {{window, window->font()}};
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
    const int fullWidth = window->font().stretch() > 0 ? window->font().stretch() : 100;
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

} // namespace tarvello::windows
