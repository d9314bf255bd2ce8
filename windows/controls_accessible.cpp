// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the controls: the names of the controls that have no caption of
// their own, taken from the caption beside them, and the accessible interfaces of the up-down
// control and the drop-down lists.

#include <algorithm>
#include <optional>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "windows/controls.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

/// An up-down control reads as a spin box: its value, its range, and a value that can be set.
class UpDownAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit UpDownAccessible(UpDown *upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text text) const override
    {
        if (text == QAccessible::Value)
            return QString::number(Control()->Value());
        return QAccessibleWidget::text(text);
    }

    QVariant currentValue() const override { return Control()->Value(); }
    void setCurrentValue(const QVariant &value) override { Control()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Control()->High(); }
    QVariant minimumValue() const override { return Control()->Low(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    UpDown *Control() const { return static_cast<UpDown *>(widget()); }
};

/// A drop-down list reads as a combo box named by the caption beside it, its choice its value,
/// its items the children of its list. (Qt's own combo box gives its choice as its name on Linux,
/// where a list without a label of its own would then have no name at all.)
class DropDownAccessible final : public QAccessibleWidget
{
public:
    explicit DropDownAccessible(DropDownList *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text text) const override
    {
        if (text == QAccessible::Value)
            return List()->currentText();
        return QAccessibleWidget::text(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.expandable = true;
        shown.expanded = List()->view()->isVisible();
        return shown;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == List()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            List()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    DropDownList *List() const { return static_cast<DropDownList *>(widget()); }
};

QAccessibleInterface *ControlAccessible(const QString &className, QObject *object)
{
    // Only for the class of the object itself, not again for each class it derives from.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *upDown = qobject_cast<UpDown *>(object))
        return new UpDownAccessible(upDown);
    if (auto *list = qobject_cast<DropDownList *>(object))
        return new DropDownAccessible(list);
    return nullptr;
}

// The caption that a control shows, mnemonics removed; nothing for a control that shows none
// (a value box shows a value, not a caption).
QString CaptionOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const Label *>(control))
        return label->HasBorder() ? QString() : StripMnemonics(label->text());
    if (const auto *box = qobject_cast<const QAbstractButton *>(control); box && box->isCheckable())
        return StripMnemonics(box->text());
    return {};
}

bool IsLabel(const QWidget *control)
{
    const auto *label = qobject_cast<const Label *>(control);
    return label && !label->HasBorder();
}

// The caption left of the control on its row, or of a label just above it.
std::optional<QString> CaptionBeside(const QWidget *control, const QList<QWidget *> &siblings)
{
    const QRect place = control->geometry();
    const QWidget *left = nullptr;
    const QWidget *above = nullptr;
    for (const QWidget *sibling : siblings) {
        const QRect other = sibling->geometry();
        if (sibling == control || CaptionOf(sibling).isEmpty())
            continue;
        const bool onRow = other.top() <= place.center().y() && place.center().y() <= other.bottom();
        if (onRow && other.center().x() < place.left() && (!left || other.right() > left->geometry().right()))
            left = sibling;
        const bool overColumn = other.left() < place.right() && other.right() > place.left();
        if (IsLabel(sibling) && overColumn && other.bottom() <= place.top() + 1 &&
            (!above || other.bottom() > above->geometry().bottom()))
            above = sibling;
    }
    if (left)
        return CaptionOf(left);
    if (above)
        return CaptionOf(above);
    return std::nullopt;
}

// The kinds of control that show no caption of their own and are named by one beside them.
bool NamedByNeighbour(const QWidget *control)
{
    return qobject_cast<const TextBox *>(control) || qobject_cast<const DropDownList *>(control) ||
           qobject_cast<const UpDown *>(control);
}

} // namespace

QString StripMnemonics(const QString &caption)
{
    QString stripped;
    stripped.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A single "&" marks the next letter as the mnemonic; "&&" shows one "&".
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                stripped += u'&';
                ++i;
            }
            continue;
        }
        stripped += caption.at(i);
    }
    return stripped;
}

void InstallControlAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ControlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void NameUncaptionedControls(QWidget *window)
{
    QList<QWidget *> containers = window->findChildren<QWidget *>();
    containers.prepend(window);
    for (QWidget *container : std::as_const(containers)) {
        const QList<QWidget *> siblings = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Controls that nothing beside them names take the caption of their frame, numbered when
        // the frame holds several of them.
        std::vector<QWidget *> byFrame;
        for (QWidget *control : siblings) {
            if (!NamedByNeighbour(control) || !control->accessibleName().isEmpty())
                continue;
            if (const std::optional<QString> beside = CaptionBeside(control, siblings))
                control->setAccessibleName(*beside);
            else
                byFrame.push_back(control);
        }
        const auto *frame = qobject_cast<const Frame *>(container);
        if (frame && !frame->title().isEmpty()) {
            const QString caption = StripMnemonics(frame->title());
            for (size_t i = 0; i < byFrame.size(); ++i)
                byFrame[i]->setAccessibleName(byFrame.size() == 1 ? caption
                                                                  : u"%1 %2"_s.arg(caption).arg(i + 1));
        }
    }
    // A drop-down list's open list reads as the list it belongs to.
    for (DropDownList *list : window->findChildren<DropDownList *>()) {
        if (list->view()->accessibleName().isEmpty())
            list->view()->setAccessibleName(list->accessibleName());
    }
}

} // namespace tarvello::windows
