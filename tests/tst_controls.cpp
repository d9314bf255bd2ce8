// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The control layer: twips, Enter and Esc, the close box, the events that a change by code
// raises, the up-down control, the tabbed control, the message boxes and the program's icon.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "windows/controls.h"
#include "windows/form.h"
#include "windows/message_box.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

/// A small window with a text box, a default-less OK and a Cancel, counting their clicks.
class SampleForm final : public Form
{
public:
    // Without withDefault no default button is set, so Enter in the text box has nothing to press.
    // The tests read the counters and pointers directly after the window has closed.
    explicit SampleForm(bool withDefault = false) : Form(nullptr, 3000, 2000, TitleBar::CloseOnly)
    {
        // The last argument is the length limit of 5 on which both maxLength tests build: typing
        // 1234567 leaves 12345.
        text = Make<TextBox>(this, Twips{120, 120, 2000, 285}, 5);
        ok = Make<CommandButton>(this, Twips{120, 600, 1000, 375}, u"OK"_s);
        cancel = Make<CommandButton>(this, Twips{1200, 600, 1000, 375}, u"Cancel"_s);
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        // The click is counted before Unload, so the count is in place by the time ShowModal
        // returns to the test.
        connect(cancel, &QPushButton::clicked, this, [this] {
            ++cancelClicks;
            Unload();
        });
        // This ties Esc to Cancel: the Esc rows of enterAndEsc expect one Cancel click, or none
        // while the button is disabled.
        SetCancelButton(cancel);
        if (withDefault)
            SetDefaultButton(ok);
    }

    TextBox *text;
    CommandButton *ok;
    CommandButton *cancel;
    int okClicks = 0;
    int cancelClicks = 0;
    int loads = 0;

protected:
    void Form_Load() override { ++loads; }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration. A
// slot whose name ends in _data fills the table for the slot of the same name without that ending,
// which then runs once per row.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, ahead of the first test, so the look is in place before any window
    // is made.
    void initTestCase();
    // Qt Test calls this after each test function, and after each row of a data-driven one, also
    // when a check in it failed.
    void cleanup();
    void twips();
    void enterAndEsc_data();
    void enterAndEsc();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void closeBoxRunsNoHandler();
    void maxLength();
    void maxLengthLimitsOnlyTheUser_data();
    void maxLengthLimitsOnlyTheUser();
    void checkBoxClickFromCode();
    void optionButtonClicks();
    void upDown();
    void tabControl();
    void messageBoxes();
    void everyWindowCarriesTheProgramIcon();
};

void TestControls::initTestCase()
{
    ApplyProgramLook();
}

void TestControls::cleanup()
{
    EndWindowTest();
}

// A twip is 1/1440 inch, so 1440 twips must give the screen's dots per inch. At 96 dpi a pixel is
// 15 twips: OK's left edge of 120 falls on pixel 8, its top of 600 on 40, and its height of 375 is
// 25.
void TestControls::twips()
{
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QCOMPARE(TwipsToPixels(1440), qRound(dpi));
    QCOMPARE(PixelsToTwips(qRound(dpi)), 1440);
    SampleForm form;
    QCOMPARE(form.size(), QSize(TwipsToPixels(3000), TwipsToPixels(2000)));
    QCOMPARE(form.ok->geometry(),
             QRect(TwipsToPixels(120), TwipsToPixels(600), TwipsToPixels(1000), TwipsToPixels(375)));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

void TestControls::enterAndEsc_data()
{
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<bool>("cancelEnabled");
    // The key is stored as int, and each row casts to int, because Qt Test requires the streamed
    // type to match the column's type exactly.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("cancelClicks");

    QTest::newRow("Enter without a default button") << false << true << int(Qt::Key_Return) << 0 << 0;
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so each needs a
    // row of its own.
    QTest::newRow("keypad Enter without a default button") << false << true << int(Qt::Key_Enter) << 0 << 0;
    QTest::newRow("Enter with a default button") << true << true << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("Esc with Cancel enabled") << false << true << int(Qt::Key_Escape) << 0 << 1;
    QTest::newRow("Esc with Cancel disabled") << false << false << int(Qt::Key_Escape) << 0 << 0;
}

void TestControls::enterAndEsc()
{
    QFETCH(bool, withDefault);
    QFETCH(bool, cancelEnabled);
    QFETCH(int, key);
    QFETCH(int, okClicks);
    QFETCH(int, cancelClicks);

    SampleForm form(withDefault);
    form.cancel->setEnabled(cancelEnabled);
    // This stays false if the callback never runs, and the last check then fails in the rows that
    // expect the window to stay open.
    bool stillOpen = false;
    // The callback has to be registered before ShowModal, which does not return until the window
    // is closed.
    OnNextModal([&](QWidget *) {
        // The key goes to the text box, where QDialog would press an auto-default button.
        form.text->setFocus();
        QTest::keyClick(form.text, Qt::Key(key));
        stillOpen = form.isVisible();
        // In the rows where the key closes nothing, the callback must unload the form itself, or
        // ShowModal would keep waiting.
        if (stillOpen)
            form.Unload();
    });
    form.ShowModal();
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.okClicks, okClicks);
    QCOMPARE(form.cancelClicks, cancelClicks);
    // Of the two handlers only Cancel's unloads the form. In the row with a default button OK is
    // clicked once and the window is still open afterwards.
    QCOMPARE(stillOpen, cancelClicks == 0);
}

void TestControls::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<bool>("withDefault");
    QTest::newRow("no default button") << false;
    QTest::newRow("OK is the default button") << true;
}

void TestControls::enterPressesTheFocusedButton()
{
    QFETCH(bool, withDefault);
    SampleForm form(withDefault);
    OnNextModal([&](QWidget *) {
        // The focus decides here: in the second row OK is the default, yet Enter has to go to
        // Cancel. Cancel's handler unloads the form, so the callback needs no Unload of its own.
        form.cancel->setFocus();
        QTest::keyClick(form.cancel, Qt::Key_Return);
    });
    form.ShowModal();
    // The focused Cancel was pressed, never the default OK.
    QCOMPARE(form.cancelClicks, 1);
    QCOMPARE(form.okClicks, 0);
    QVERIFY(!form.isVisible());
}

void TestControls::closeBoxRunsNoHandler()
{
    SampleForm form;
    // With Cancel disabled, the window must still close, and without a click on either button.
    form.cancel->setEnabled(false);
    OnNextModal([](QWidget *window) { window->close(); });
    form.ShowModal();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.okClicks + form.cancelClicks, 0);
}

void TestControls::maxLength()
{
    SampleForm form;
    QSignalSpy changes(form.text, &TextBox::Change);
    QTest::keyClicks(form.text, u"1234567"_s);
    QCOMPARE(form.text->text(), u"12345"_s);
    // The five accepted characters raise one Change each; the refused 6 and 7 raise none.
    QCOMPARE(changes.size(), 5);
    form.text->setText(u"ab"_s);
    // Setting the text by code raises a single Change for the whole replacement, not one per
    // character.
    QCOMPARE(changes.size(), 6);
}

void TestControls::maxLengthLimitsOnlyTheUser_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("selectAll");
    // This picks the route by which the text arrives. The test compares it with the literals
    // below, so a new route needs a branch there as well.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a longer text set by code stays whole")
        << u"1234567"_s << false << u"none"_s << QString() << u"1234567"_s;
    QTest::newRow("typing at the limit adds nothing")
        << u"12345"_s << false << u"type"_s << u"6"_s << u"12345"_s;
    // The text is already two over the limit: typing adds nothing, but the excess is not cut off
    // either.
    QTest::newRow("typing beyond a longer loaded text adds nothing")
        << u"1234567"_s << false << u"type"_s << u"8"_s << u"1234567"_s;
    QTest::newRow("typing over a selection replaces it")
        << u"1234567"_s << true << u"type"_s << u"9"_s << u"9"_s;
    // Two of five places are taken, so three characters of the paste fit: 12 and abc.
    QTest::newRow("a paste keeps what fits") << u"12"_s << false << u"paste"_s << u"abcdef"_s << u"12abc"_s;
    QTest::newRow("a paste at the limit adds nothing")
        << u"12345"_s << false << u"paste"_s << u"x"_s << u"12345"_s;
    // The selected text goes first, which frees all five places, so abcde is kept.
    QTest::newRow("a paste over a selection")
        << u"1234567"_s << true << u"paste"_s << u"abcdefgh"_s << u"abcde"_s;
    QTest::newRow("the context menu's paste") << u"1"_s << false << u"menu"_s << u"abcdefgh"_s << u"1abcd"_s;
    QTest::newRow("an input method's text")
        << u"123"_s << false << u"input method"_s << u"abc"_s << u"123ab"_s;
    // Deleting takes one character, from seven to six; the result is still over the limit and is
    // not cut down to five.
    QTest::newRow("deleting from a longer text")
        << u"1234567"_s << false << u"backspace"_s << QString() << u"123456"_s;
}

void TestControls::maxLengthLimitsOnlyTheUser()
{
    QFETCH(QString, shown);
    QFETCH(bool, selectAll);
    QFETCH(QString, how);
    QFETCH(QString, entered);
    QFETCH(QString, expected);

    SampleForm form;
    form.show();
    // Key events and the paste shortcut are sent only once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.text->setText(shown);
    form.text->setFocus();
    // The cursor goes to the end without selecting anything, so that entered text is appended.
    // This must precede selectAll, because moving the cursor drops a selection.
    form.text->end(false);
    if (selectAll)
        form.text->selectAll();
    // The clipboard is filled before the context menu is built, as Qt's line edit menu disables
    // Paste when there is nothing to paste.
    QGuiApplication::clipboard()->setText(entered);
    if (how == u"type") {
        QTest::keyClicks(form.text, entered);
    } else if (how == u"paste") {
        QTest::keySequence(form.text, QKeySequence::Paste);
    } else if (how == u"menu") {
        // The caller owns the menu, and its actions live only as long as it does, so it is held
        // until the action has been triggered.
        std::unique_ptr<QMenu> menu(form.text->ContextMenu());
        const QList<QAction *> actions = menu->actions();
        // Qt may append the shortcut to the action's text, so only the beginning is compared, with
        // the line edit's own translation.
        const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
            return action->text().startsWith(QLineEdit::tr("&Paste"));
        });
        QVERIFY(paste != actions.end());
        (*paste)->trigger();
    } else if (how == u"input method") {
        // An input method delivers its text as a commit string without key presses, so a limit
        // that only watched keys would miss it.
        QInputMethodEvent event;
        event.setCommitString(entered);
        QApplication::sendEvent(form.text, &event);
    } else if (how == u"backspace") {
        QTest::keyClick(form.text, Qt::Key_Backspace);
    }
    QCOMPARE(form.text->text(), expected);
    QGuiApplication::clipboard()->clear();
}

// Click follows each change of the value, whether made by code or by the mouse: 0 to 1, 1 to 0 and
// 1 again make three.
void TestControls::checkBoxClickFromCode()
{
    QWidget container;
    auto *box = Make<CheckBox>(&container, Twips{0, 0, 1500, 255}, u"Enable"_s);
    QSignalSpy clicks(box, &CheckBox::Click);
    box->SetValue(1);
    QCOMPARE(box->Value(), 1);
    QCOMPARE(clicks.size(), 1);
    box->SetValue(1); // no change, no event
    QCOMPARE(clicks.size(), 1);
    box->SetValue(0);
    QCOMPARE(clicks.size(), 2);
    container.show();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->Value(), 1);
    QCOMPARE(clicks.size(), 3);
}

// Selecting one button clears the other. Unlike the check box, a mouse click on a button that is
// already selected still counts.
void TestControls::optionButtonClicks()
{
    QWidget container;
    auto *first = Make<OptionButton>(&container, Twips{0, 0, 1500, 375}, u"Last folder"_s);
    auto *second = Make<OptionButton>(&container, Twips{0, 400, 1500, 375}, u"Alway start in:"_s);
    QSignalSpy firstClicks(first, &OptionButton::Click);
    QSignalSpy secondClicks(second, &OptionButton::Click);
    container.show();

    second->Select();
    QCOMPARE(secondClicks.size(), 1);
    QVERIFY(!first->Value());
    first->Select();
    QCOMPARE(firstClicks.size(), 1);
    QVERIFY(!second->Value());
    QCOMPARE(secondClicks.size(), 1); // being cleared is no click

    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(secondClicks.size(), 2);
    QTest::mouseClick(second, Qt::LeftButton); // already selected: a click all the same
    QCOMPARE(secondClicks.size(), 3);
    QVERIFY(second->Value());

    // Selected by code, then clicked by the user: the click counts as well.
    first->Select();
    QCOMPARE(firstClicks.size(), 2);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(firstClicks.size(), 3);
    QVERIFY(first->Value());
}

void TestControls::upDown()
{
    QWidget container;
    auto *volume = Make<UpDown>(&container, Twips{0, 0, 255, 255});
    QSignalSpy changes(volume, &UpDown::Change);
    // The value already lies within 0 to 15, so setting this range raises no Change.
    volume->SetRange(0, 15);
    QCOMPARE(changes.size(), 0);
    volume->SetValue(15);
    QCOMPARE(changes.size(), 1);
    container.show();

    // At the upper end the arrow neither wraps round nor raises a Change.
    QTest::mouseClick(volume->UpArrow(), Qt::LeftButton);
    QCOMPARE(volume->Value(), 15);
    QCOMPARE(changes.size(), 1);
    QTest::mouseClick(volume->DownArrow(), Qt::LeftButton);
    QCOMPARE(volume->Value(), 14);
    QCOMPARE(changes.size(), 2);

    volume->SetValue(0);
    QTest::mouseClick(volume->DownArrow(), Qt::LeftButton);
    QCOMPARE(volume->Value(), 0);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Up);
    QCOMPARE(volume->Value(), 1);

    // A value beyond the range is brought to the nearest end: 99 becomes 15.
    volume->SetValue(99);
    QCOMPARE(volume->Value(), 15);
    // A range that leaves the value outside moves it in, and says so.
    const qsizetype before = changes.size();
    // The value 15 lies below the new minimum, so it moves to 30 with exactly one Change, counted
    // from the total just before.
    volume->SetRange(30, 90);
    QCOMPARE(volume->Value(), 30);
    QCOMPARE(changes.size(), before + 1);
}

void TestControls::tabControl()
{
    QWidget container;
    auto *tabs = Make<TabControl>(&container, Twips{0, 0, 5895, 4215});
    QWidget *pages[3] = {tabs->AddPage(u"A"_s), tabs->AddPage(u"B"_s), tabs->AddPage(u"C"_s)};
    // The check box is never disabled itself. In Qt a widget counts as disabled while its parent
    // is, so it shows the state of its page.
    auto *boxOnLastPage = Make<CheckBox>(pages[2], Twips{120, 120, 1500, 255}, u"x"_s);
    QSignalSpy clicks(tabs, &TabControl::Click);
    tabs->EnableShownPageOnly();
    QVERIFY(pages[0]->isEnabled());
    QVERIFY(!pages[1]->isEnabled());
    QVERIFY(!boxOnLastPage->isEnabled());

    tabs->SetTab(2);
    QCOMPARE(clicks.size(), 1);
    // The signal carries the index of the tab that was left, 0, not that of the new one.
    QCOMPARE(clicks.at(0).at(0).toInt(), 0);
    // The test calls this again after the switch, and only then checks which pages are enabled.
    tabs->EnableShownPageOnly();
    QVERIFY(!pages[0]->isEnabled());
    QVERIFY(boxOnLastPage->isEnabled());
    // Choosing the tab already shown raises no second Click.
    tabs->SetTab(2);
    QCOMPARE(clicks.size(), 1);
}

void TestControls::messageBoxes()
{
    QList<SeenMessage> seen;
    // Each answer is set up before its box opens, because the call that shows the box waits for
    // it.
    AnswerNextMessage(seen, QMessageBox::Ok);
    MessageBox::Show(nullptr, u"Drive is not ready."_s);
    AnswerNextMessage(seen, QMessageBox::Yes);
    QVERIFY(MessageBox::AskYesNo(nullptr, u"Are you sure?"_s));
    AnswerNextMessage(seen, QMessageBox::No);
    QVERIFY(!MessageBox::AskYesNo(nullptr, u"Are you sure?"_s));

    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, u"Drive is not ready."_s);
    QCOMPARE(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen[1].title, u"Tarvello"_s);
    QCOMPARE(seen[1].buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter without thinking does not confirm the question.
    QCOMPARE(seen[1].defaultButton, QMessageBox::No);
    QCOMPARE(seen[1].icon, QMessageBox::Question);
}

void TestControls::everyWindowCarriesTheProgramIcon()
{
    // Each size is drawn from the one source and built into the program, not looked up on disk.
    const QList<QSize> sizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(ProgramIcon().availableSizes(), sizes);
    for (const QSize &size : sizes) {
        const QImage image = ProgramIcon().pixmap(size).toImage();
        // QIcon may return a smaller pixmap than requested, so the size is checked for each one.
        QCOMPARE(image.size(), size);
        // Drawn, not blank: the middle of the console is opaque.
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
    SampleForm form;
    // QIcon has no comparison operator, so the lists of sizes stand in for comparing the icons.
    QCOMPARE(form.windowIcon().availableSizes(), sizes);
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
TARVELLO_TEST_MAIN(TestControls)
#include "tst_controls.moc"
