// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

class QMenu;

namespace tarvello::windows {

/// A place and size in twips, as the window layouts give them: left and top from the
/// top-left corner of the container.
struct Twips
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// Pixels for a length in twips on the primary screen: 1440 twips to the logical inch.
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);

/// Puts the widget at its place in its container.
void PlaceAt(QWidget *widget, const Twips &place);

/// Makes a control of the given kind in the container, at its place in twips.
template <typename Control, typename... Args>
Control *Make(QWidget *container, const Twips &place, Args &&...args)
{
    auto *control = new Control(std::forward<Args>(args)..., container);
    PlaceAt(control, place);
    return control;
}

/// What a screen reader reads: the caption with its mnemonics removed ("&Help" reads "Help").
QString StripMnemonics(const QString &caption);
/// Gives the up-down control and the drop-down lists the accessible interfaces of a spin box
/// and a combo box; done once, by the first of them made.
void InstallControlAccessibility();
/// Names each text box, drop-down list and up-down control of the window that has no name yet
/// by the caption beside it: a caption left of it on its row, else a label just above it, else
/// its frame's caption (numbered when the frame holds several such controls). Every other
/// control reads its own caption; the window does this at load.
void NameUncaptionedControls(QWidget *window);

/// A command button. Enter presses it when it has the input focus, or when it is its window's
/// default button and the focus is on a control that does not take Enter itself.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    // Enter presses the button that has the input focus, as on every desktop; elsewhere in a
    // window it presses only the window's default button.
    void keyPressEvent(QKeyEvent *event) override;
};

/// A label; a value label has a fixed single border around its text.
class Label : public QLabel
{
    Q_OBJECT

public:
    enum class Border { None, FixedSingle };
    Label(const QString &caption, QWidget *parent);
    Label(const QString &caption, Border border, QWidget *parent);

    /// A label with a border is a value box: what it shows is a value, not a caption.
    bool HasBorder() const { return m_border == Border::FixedSingle; }

private:
    Border m_border;
};

/// A frame with a caption; its controls are placed from its own top-left corner.
class Frame : public QGroupBox
{
    Q_OBJECT

public:
    Frame(const QString &caption, QWidget *parent);

protected:
    // The caption sits in the top border line, so controls placed just below the caption lie
    // inside the frame whatever the style would do with a group box's title.
    void paintEvent(QPaintEvent *event) override;
};

/// A text box with a maximum length (0 for none). Change is raised by every change of its text,
/// by the user or by code. The maximum length limits what the user types or pastes, as an edit
/// control's limit does; a text set by code is kept whole.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    TextBox(int maxLength, QWidget *parent);

    int MaxLength() const { return m_maxLength; }
    /// Inserts text as the user's typing or pasting does: only as much as the limit leaves room
    /// for, and nothing while the text is already as long as the limit or longer.
    void InsertTyped(const QString &text);
    /// The box's context menu; its Paste keeps to the limit.
    QMenu *ContextMenu();

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // How many characters the limit leaves room for, the selection counted as removed.
    int Room() const;

    int m_maxLength;
};

/// A check box whose value is 0 or 1. Click is raised whenever the value changes, by the
/// user or by code.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    CheckBox(const QString &caption, QWidget *parent);

    int Value() const { return isChecked() ? 1 : 0; }
    void SetValue(int value) { setChecked(value == 1); }

Q_SIGNALS:
    void Click();
};

/// An option button of a pair. Click is raised when it is selected by code, and at every click
/// by the user, also on a button that is already selected.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    OptionButton(const QString &caption, QWidget *parent);

    bool Value() const { return isChecked(); }
    void Select() { setChecked(true); }

Q_SIGNALS:
    void Click();

private:
    bool m_clickRaised = false;
};

/// A drop-down list that accepts only its own items; its choice is a zero-based index.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget *parent);

    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int index) { setCurrentIndex(index); }
};

/// An up-down control beside the label that shows its value: the up arrow raises the value by
/// 1, the down arrow lowers it by 1, and neither goes past the range. Change is raised at every
/// change of the value, by the user or by code. Up and Down keys work while it has the focus.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent);

    /// The range from its low end (the bottom) to its high end (the top); the value is kept
    /// inside it.
    void SetRange(int low, int high);
    void SetValue(int value);
    int Value() const { return m_value; }
    int Low() const { return m_low; }
    int High() const { return m_high; }

    QToolButton *UpArrow() const { return m_up; }
    QToolButton *DownArrow() const { return m_down; }

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The arrows take the selection's colours while the control has the focus.
    void ShowFocus();

    QToolButton *m_up;
    QToolButton *m_down;
    int m_low = 0;
    int m_high = 100;
    int m_value = 0;
};

/// A tabbed control whose pages are disabled, with every control on them, while their tab is
/// not shown. Click is raised at every change of the shown tab, by the user or by code.
class TabControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabControl(QWidget *parent);

    /// Adds a page, placed within the tabbed control at the given place.
    QWidget *AddPage(const QString &caption);
    /// Where every page stands in the tabbed control, rather than where the style would put it.
    void SetPagePlace(const Twips &place);
    std::optional<Twips> PagePlace() const { return m_pagePlace; }

    int Tab() const { return currentIndex(); }
    void SetTab(int tab) { setCurrentIndex(tab); }

    /// The page-enabling step: the shown page enabled, every other one disabled.
    void EnableShownPageOnly();

Q_SIGNALS:
    void Click(int previousTab);

private:
    int m_previous = 0;
    std::optional<Twips> m_pagePlace;
};

} // namespace tarvello::windows
