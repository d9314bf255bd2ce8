// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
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

/// The fonts of the whole program: the system font at 8.25 pt, so that every caption fits the
/// sizes the layouts give; applied once at start-up (and by the tests).
void ApplyProgramLook();
/// Whether the program font is a fallback: neither MS Sans Serif nor a font of Arial's metrics
/// was found, so that a window narrows it until its captions fit.
bool ProgramFontIsFallback();
/// Whether the control's caption fits it whole, as it is drawn in the control's font.
bool CaptionFits(const QWidget *control);
/// The first installed family of the list, or the system's own of that kind.
QFont ProgramFont(const QStringList &families, qreal pointSize, bool serif = false);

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

/// Tarvello's own icon in every size it is drawn in (16 to 256 pixels); every window carries
/// it, and start-up gives it to the application for the desktop's task list.
QIcon ProgramIcon();

/// Title-bar buttons of a window; every window has a fixed border and a close box.
enum class TitleBar {
    CloseOnly,        // dialogs: no minimise, no maximise
    MinimiseAndClose, // the main window
};

class OwnTitleBar;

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
    // The narrowest a fallback font is made, as a percentage of its width.
    static constexpr int NarrowestStretch = 60;

    // With a fallback font, the window's font is narrowed just so far that every caption fits.
    void NarrowFallbackUntilCaptionsFit();

    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    OwnTitleBar *m_titleBar = nullptr;
    bool m_loaded = false;
};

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
