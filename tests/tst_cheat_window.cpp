// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GameGenie code window on the road of a real launch: the boxes' enabled states while codes
// are typed, the arguments that a started stand-in emulator receives after OK, and the ways out
// of the window that start nothing.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include "core/game_launch.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/cheat_window.h"
#include "windows/message_box.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;
using tarvello::windows::FrmCheat;
using tarvello::windows::TextBox;

namespace {
/// How the user leaves the GameGenie window without OK.
enum class WayOut { Cancel, CloseBox, Esc, Enter, KeypadEnter };

/// The windows' side of a launch: real message boxes and the real GameGenie window.
class WindowsUi final : public LaunchUi
{
public:
    // The box gets the active modal window as its parent, so a message that comes up while the
    // GameGenie window is open lies over that window. With no modal window open the parent is
    // null.
    void ShowMessage(const QString &text) override
    {
        windows::MessageBox::Show(QApplication::activeModalWidget(), text);
    }
    void ShowCheatWindow() override
    {
        ++cheatWindows;
        // The window lives on the stack and is gone once ShowModal() has returned. Tests therefore
        // copy what they want to compare while it is shown, and keep no pointer to it.
        FrmCheat window(*this);
        window.ShowModal();
    }

    // Counts the showings since init() set it to zero, so a test can tell that the window really
    // came up and its action did not simply go unused.
    int cheatWindows = 0;
};

QList<bool> EnabledStates(const FrmCheat *window)
{
    return {window->TxtGG1->isEnabled(), window->TxtGG2->isEnabled(), window->TxtGG3->isEnabled()};
}

QStringList Texts(const FrmCheat *window)
{
    return {window->TxtGG1->text(), window->TxtGG2->text(), window->TxtGG3->text()};
}

// Box 2 is open exactly while box 1 holds text, box 3 exactly while boxes 1 and 2 both do.
bool InvariantHolds(const FrmCheat *window)
{
    // The states follow from the texts alone. With box 1 empty, "B2" in box 2 and "C3" in box 3,
    // one is false, so boxes 2 and 3 must both be closed although they hold text.
    const bool one = !window->TxtGG1->text().isEmpty();
    const bool two = !window->TxtGG2->text().isEmpty();
    return window->TxtGG1->isEnabled() && window->TxtGG2->isEnabled() == one &&
           window->TxtGG3->isEnabled() == (one && two);
}

// One step of a user at the keyboard, written "<box><action><text>": "1+abc" types abc into box
// 1, "1-" presses Backspace there, "1x" selects all and deletes it, "1v<text>" pastes the text.
void Perform(FrmCheat *window, const QString &step)
{
    // A step needs at least its box and its action. Any first character other than 1 or 2 means
    // box 3.
    TextBox *box = step.at(0) == u'1' ? window->TxtGG1 : step.at(0) == u'2' ? window->TxtGG2 : window->TxtGG3;
    const QChar action = step.at(1);
    const QString text = step.mid(2);
    box->setFocus();
    if (action == u'+') {
        // The keys go to the box one by one, so its text changes after each character. A disabled
        // widget drops key events, which is what the row for closed boxes relies on.
        QTest::keyClicks(box, text);
    } else if (action == u'-') {
        // End comes first so that Backspace takes the last character wherever the cursor stood.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (action == u'x') {
        // Selecting everything empties the box in one change, without the shorter texts that
        // repeated Backspaces would go through.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
    } else if (action == u'v') {
        // The text replaces what the clipboard held and arrives in the box as a single insertion,
        // so the length limit has to cut it rather than refuse one key after another.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
}

} // namespace

class TestCheatWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typingAndOK_data();
    void typingAndOK();
    void everyShowingOpensFresh();
    void waysOutStartNothing_data();
    void waysOutStartNothing();
    void failedOKStillCloses_data();
    void failedOKStillCloses();
    void codeFormHint_data();
    void codeFormHint();

private:
    /// Launches the cartridge with "Cheat" = "1"; the action gets the GameGenie window while it
    /// is shown. Returns whether the window was still open after the action (it is then closed
    /// by its close box, so that a test never hangs on it).
    bool LaunchWithWindow(const QString &fileName, const std::function<void(FrmCheat *)> &action);
    // Asks the settings store for the short name. The tests expect it there while the window is
    // open and gone after every way of leaving it, failed starts included.
    bool StoredShortnameExists() const;
    QString Cartridge() const { return m_romFolder + QDir::separator() + u"Mario Land.gb"_s; }

    // Optional, so that init() can build a new place for each row and cleanup() can take it down
    // again. It has to outlast m_vgb, whose program lies in one of its folders.
    std::optional<TestPlace> m_place;
    std::unique_ptr<StandInProgram> m_vgb;
    QString m_emulatorFolder;
    QString m_romFolder;
    WindowsUi m_ui;
};

void TestCheatWindow::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestCheatWindow::init()
{
    // The rest of init() builds on this place: its path holds both folders, and the settings
    // written below are meant for it, so it is made and checked first.
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // In the system's own form, as the folder list and the settings dialog give them.
    m_emulatorFolder = QDir::toNativeSeparators(m_place->Path() + u"/VGB emulator"_s);
    // Both folder names and the cartridge's name hold a blank, so a path that was split at blanks
    // on its way to the emulator would show up as extra arguments.
    m_romFolder = QDir::toNativeSeparators(m_place->Path() + u"/My Roms"_s);
    QVERIFY(QDir().mkpath(m_emulatorFolder));
    QVERIFY(QDir().mkpath(m_romFolder));
    // The content does not matter to these tests. The file has to exist because the launch needs
    // its short path.
    QVERIFY(WriteFile(Cartridge(), "GB"));
    m_vgb = std::make_unique<StandInProgram>(m_emulatorFolder, u"vgb.exe"_s);
    QVERIFY(WriteSetting(Keys::VgbFolder, m_emulatorFolder));
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    // m_ui lives as long as the test object, so without this the count would run on from row to
    // row.
    m_ui.cheatWindows = 0;
}

void TestCheatWindow::cleanup()
{
    EndWindowTest();
    m_vgb.reset();
    m_place.reset();
}

bool TestCheatWindow::LaunchWithWindow(const QString &fileName, const std::function<void(FrmCheat *)> &action)
{
    bool stillOpen = false;
    // The handler must be in place before LaunchGame() is called, since that call does not return
    // until the window is closed. It can capture locals by reference because it runs inside that
    // call.
    OnNextModal([&](QWidget *window) {
        // If some other modal window comes up, the cast gives null: the action is left out and the
        // window is still closed. The values that the action should have gathered then stay at
        // their defaults, and the comparisons fail.
        auto *cheat = qobject_cast<FrmCheat *>(window);
        if (cheat)
            action(cheat);
        // Read after the action and before the close below, so the result tells what the action
        // did and not what this helper did.
        stillOpen = window->isVisible();
        if (stillOpen)
            window->close();
    });
    // Fresh values for every launch, so nothing is carried over when a test launches twice.
    LaunchValues values;
    LaunchGame(m_ui, values, m_romFolder, fileName);
    return stillOpen;
}

bool TestCheatWindow::StoredShortnameExists() const
{
    return m_place->Settings().OpenStore()->contains(u"settings/Shortname"_s);
}

// Each row gives the steps, then the boxes just before OK, then the arguments. Every code that
// counts is sent behind a "-cheat" of its own; the cartridge path is left out here and added by
// the test.
void TestCheatWindow::typingAndOK_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");     // of the three boxes before OK
    QTest::addColumn<QList<bool>>("enabled");   // of the three boxes before OK
    QTest::addColumn<QStringList>("arguments"); // that vgb.exe gets before the cartridge path

    const QList<bool> onlyFirst{true, false, false};
    const QList<bool> firstTwo{true, true, false};
    const QList<bool> all{true, true, true};
    const QStringList none{QString(), QString(), QString()};

    QTest::newRow("nothing typed") << QStringList() << none << onlyFirst << QStringList();
    QTest::newRow("a code in box 1 opens box 2 only")
        << QStringList{u"1+00A-17B-C49"_s} << QStringList{u"00A-17B-C49"_s, QString(), QString()} << firstTwo
        << QStringList{u"-cheat"_s, u"00A-17B-C49"_s};
    QTest::newRow("a code in box 2 opens box 3")
        << QStringList{u"1+A1"_s, u"2+B2"_s} << QStringList{u"A1"_s, u"B2"_s, QString()} << all
        << QStringList{u"-cheat"_s, u"A1"_s, u"-cheat"_s, u"B2"_s};
    QTest::newRow("three codes") << QStringList{u"1+A1"_s, u"2+B2"_s, u"3+C3"_s}
                                 << QStringList{u"A1"_s, u"B2"_s, u"C3"_s} << all
                                 << QStringList{u"-cheat"_s, u"A1"_s,     u"-cheat"_s,
                                                u"B2"_s,     u"-cheat"_s, u"C3"_s};
    // The keys for boxes 2 and 3 are sent while both are closed, so no text may appear and the
    // emulator gets the cartridge path alone.
    QTest::newRow("closed boxes take no typing")
        << QStringList{u"2+B2"_s, u"3+C3"_s} << none << onlyFirst << QStringList();
    // 14 letters are typed and the first 11 stay, which is just the length of a full code such as
    // 00A-17B-C49.
    QTest::newRow("typing stops at 11 characters")
        << QStringList{u"1+ABCDEFGHIJKLMN"_s} << QStringList{u"ABCDEFGHIJK"_s, QString(), QString()}
        << firstTwo << QStringList{u"-cheat"_s, u"ABCDEFGHIJK"_s};
    QTest::newRow("a paste is cut at 11 characters")
        << QStringList{u"1vAAA-BBB-CCC-DDD"_s} << QStringList{u"AAA-BBB-CCC"_s, QString(), QString()}
        << firstTwo << QStringList{u"-cheat"_s, u"AAA-BBB-CCC"_s};
    QTest::newRow("Backspace to empty closes box 2")
        << QStringList{u"1+A"_s, u"1-"_s} << none << onlyFirst << QStringList();
    // Boxes 2 and 3 keep B2 and C3 while they are closed. So the arguments must go by which boxes
    // are open, not by which ones hold text.
    QTest::newRow("clearing box 1 closes both and keeps their codes off the command line")
        << QStringList{u"1+A1"_s, u"2+B2"_s, u"3+C3"_s, u"1x"_s} << QStringList{QString(), u"B2"_s, u"C3"_s}
        << onlyFirst << QStringList();
    // A single letter in box 1 is enough: box 2 opens because box 1 holds text, and box 3 because
    // B2 was kept. All three codes count again.
    QTest::newRow("typing into box 1 again reopens both")
        << QStringList{u"1+A1"_s, u"2+B2"_s, u"3+C3"_s, u"1x"_s, u"1+Z"_s}
        << QStringList{u"Z"_s, u"B2"_s, u"C3"_s} << all
        << QStringList{u"-cheat"_s, u"Z"_s, u"-cheat"_s, u"B2"_s, u"-cheat"_s, u"C3"_s};
    QTest::newRow("clearing box 2 closes box 3: box 1's code alone")
        << QStringList{u"1+A1"_s, u"2+B2"_s, u"3+C3"_s, u"2x"_s} << QStringList{u"A1"_s, QString(), u"C3"_s}
        << firstTwo << QStringList{u"-cheat"_s, u"A1"_s};
    QTest::newRow("reopened box 2 with box 3 still closed")
        << QStringList{u"1+A1"_s, u"1x"_s, u"1+Q"_s} << QStringList{u"Q"_s, QString(), QString()} << firstTwo
        << QStringList{u"-cheat"_s, u"Q"_s};
    // Blanks are text: they open the boxes, and the command line's blanks then swallow them.
    QTest::newRow("blanks are not empty")
        << QStringList{u"1+ "_s, u"2+  "_s} << QStringList{u" "_s, u"  "_s, QString()} << all
        << QStringList{u"-cheat"_s, u"-cheat"_s};
    QTest::newRow("codes go as typed")
        << QStringList{u"1+abc-def"_s} << QStringList{u"abc-def"_s, QString(), QString()} << firstTwo
        << QStringList{u"-cheat"_s, u"abc-def"_s};
}

void TestCheatWindow::typingAndOK()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, enabled);
    QFETCH(QStringList, arguments);

    // The action gathers failures in a list because a failing QVERIFY inside the lambda would
    // return from the lambda alone. The list also names the step that broke the rule.
    QStringList brokenAfter;
    QStringList textsBeforeOK;
    QList<bool> enabledBeforeOK;
    bool storedWhileShown = false;
    const bool stillOpen = LaunchWithWindow(u"Mario Land.gb"_s, [&](FrmCheat *window) {
        storedWhileShown = StoredShortnameExists();
        if (!InvariantHolds(window))
            brokenAfter << u"opening"_s;
        for (const QString &step : steps) {
            Perform(window, step);
            if (!InvariantHolds(window))
                brokenAfter << step;
        }
        // Texts and states are read before the click, since OK closes the window and the launch
        // then destroys it.
        textsBeforeOK = Texts(window);
        enabledBeforeOK = EnabledStates(window);
        window->CmdGGOK->click();
    });

    QCOMPARE(brokenAfter, QStringList());
    QCOMPARE(textsBeforeOK, texts);
    QCOMPARE(enabledBeforeOK, enabled);
    QVERIFY(!stillOpen);
    QCOMPARE(m_ui.cheatWindows, 1);
    // The emulator runs as a process of its own, so the test has to wait for its record before it
    // can compare anything.
    const StartRecord record = m_vgb->WaitForStart();
    // canonicalPath() resolves symbolic links, so the comparison also holds where the temporary
    // folder is reached through one.
    QCOMPARE(record.workingFolder, QDir(m_emulatorFolder).canonicalPath());
    // The cartridge in the system's own short form (8.3 names on Windows).
    QCOMPARE(record.arguments, arguments + QStringList{SystemShortPath(Cartridge())});
    QVERIFY(storedWhileShown);
    QVERIFY(!StoredShortnameExists());
}

void TestCheatWindow::everyShowingOpensFresh()
{
    // The first showing is left with codes in it; the second must not remember them.
    LaunchWithWindow(u"Mario Land.gb"_s, [](FrmCheat *window) {
        Perform(window, u"1+A1"_s);
        Perform(window, u"2+B2"_s);
        window->CmdGGCancel->click();
    });

    QString title;
    QStringList texts;
    QList<bool> enabled;
    bool focusInFirstBox = false;
    QPoint offCentre;
    int frameSlack = 0;
    QStringList tabOrder;
    QString label;
    QStringList toolTips;
    bool hasIcon = false;
    const bool stillOpen = LaunchWithWindow(u"Mario Land.gb"_s, [&](FrmCheat *window) {
        title = window->windowTitle();
        texts = Texts(window);
        enabled = EnabledStates(window);
        // Centred at load, when the title bar's size is not known yet: off by at most half of it.
        offCentre = window->frameGeometry().center() - window->screen()->geometry().center();
        // The margins are read while the window is shown, because the window system adds the frame
        // only then.
        const QMargins frame = window->windowHandle()->frameMargins();
        // The larger of the two frame sums, halved, plus one pixel for rounding. A 30 pixel title
        // bar over a 2 pixel border gives 32 / 2 + 1 = 17 pixels of allowed shift.
        frameSlack = std::max(frame.left() + frame.right(), frame.top() + frame.bottom()) / 2 + 1;
        // The focus chain holds every control; the order among the five that take input counts.
        const QHash<QWidget *, QString> inputs{{window->TxtGG1, u"TxtGG1"_s},
                                               {window->TxtGG2, u"TxtGG2"_s},
                                               {window->TxtGG3, u"TxtGG3"_s},
                                               {window->CmdGGOK, u"CmdGGOK"_s},
                                               {window->CmdGGCancel, u"CmdGGCancel"_s}};
        QWidget *next = window->TxtGG1;
        // The focus chain is a ring, so the walk ends when it is back at box 1. The test for guard
        // == 0 lets it start there, and the limit of 100 ends it if the ring should not lead back.
        for (int guard = 0; guard < 100 && (guard == 0 || next != window->TxtGG1); ++guard) {
            if (inputs.contains(next))
                tabOrder << inputs.value(next);
            next = next->nextInFocusChain();
        }
        // A widget gets the application's focus only in an active window, so the wait comes first.
        // If the window does not become active, the result is false.
        focusInFirstBox =
            QTest::qWaitForWindowActive(window) && QApplication::focusWidget() == window->TxtGG1;
        label = window->Label1->text();
        toolTips = {window->CmdGGOK->toolTip(), window->CmdGGCancel->toolTip()};
        hasIcon = !window->windowIcon().isNull();
        window->CmdGGCancel->click();
    });

    QVERIFY(!stillOpen);
    // Both launches belong to one test, with no init() between them, so the count is 2.
    QCOMPARE(m_ui.cheatWindows, 2);
    QCOMPARE(title, u"Tarvello"_s);
    QCOMPARE(texts, (QStringList{QString(), QString(), QString()}));
    QCOMPARE(enabled, (QList<bool>{true, false, false}));
    QVERIFY(focusInFirstBox);
    QVERIFY2(std::abs(offCentre.x()) <= frameSlack && std::abs(offCentre.y()) <= frameSlack,
             qPrintable(u"%1, %2"_s.arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(tabOrder, (QStringList{u"TxtGG1"_s, u"TxtGG2"_s, u"TxtGG3"_s, u"CmdGGOK"_s, u"CmdGGCancel"_s}));
    QCOMPARE(label,
             u"Enter your GameGenie code(s) in the boxes below.  Leave blank if you don't want to use any "
             u"help with this game."_s);
    QCOMPARE(toolTips, (QStringList{u"Launch the game"_s, u"Return to Tarvello"_s}));
    QVERIFY(hasIcon);
    QTest::qWait(200);
    QVERIFY(!m_vgb->HasStarted());
}

// Cancel and the close box end the window. Esc and both Enter keys are expected to leave it open,
// and LaunchWithWindow() then closes it, so these rows end without a start as well.
void TestCheatWindow::waysOutStartNothing_data()
{
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<bool>("keepsWindowOpen");

    QTest::newRow("Cancel") << WayOut::Cancel << false;
    QTest::newRow("close box") << WayOut::CloseBox << false;
    QTest::newRow("Esc in a box") << WayOut::Esc << true;
    QTest::newRow("Enter in a box") << WayOut::Enter << true;
    QTest::newRow("keypad Enter in a box") << WayOut::KeypadEnter << true;
}

void TestCheatWindow::waysOutStartNothing()
{
    QFETCH(WayOut, way);
    QFETCH(bool, keepsWindowOpen);

    const bool stillOpen = LaunchWithWindow(u"Mario Land.gb"_s, [&](FrmCheat *window) {
        // A code in the box, so that a wrongly pressed OK would start the emulator.
        Perform(window, u"1+A1"_s);
        switch (way) {
        case WayOut::Cancel:
            window->CmdGGCancel->click();
            break;
        case WayOut::CloseBox:
            window->close();
            break;
        case WayOut::Esc:
            // The key is sent to the box, as from a user who is typing. A key that the box does
            // not accept goes on to its parents, where a default or cancel button would react to
            // it.
            QTest::keyClick(window->TxtGG1, Qt::Key_Escape);
            break;
        case WayOut::Enter:
            QTest::keyClick(window->TxtGG1, Qt::Key_Return);
            break;
        case WayOut::KeypadEnter:
            // Qt tells the keypad's Enter from the main Return key by its own key code, so each
            // needs its own case.
            QTest::keyClick(window->TxtGG1, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
    });

    QCOMPARE(stillOpen, keepsWindowOpen);
    QCOMPARE(m_ui.cheatWindows, 1);
    QVERIFY(!StoredShortnameExists());
    // Give a wrongly started emulator the time to show itself.
    QTest::qWait(200);
    QVERIFY(!m_vgb->HasStarted());
}

void TestCheatWindow::failedOKStillCloses_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("removeEmulator");
    QTest::addColumn<QString>("message");

    // The two rows fail at different points: here the program to start is missing, below the
    // cartridge has no short path to hand over.
    QTest::newRow("emulator gone") << u"Mario Land.gb"_s << true << u"Run-Time Error 53 -File not found"_s;
    QTest::newRow("cartridge gone: no short name")
        << u"Gone.gb"_s << false << QString(Messages::NoFilenameGiven);
}

void TestCheatWindow::failedOKStillCloses()
{
    QFETCH(QString, fileName);
    QFETCH(bool, removeEmulator);
    QFETCH(QString, message);

    QList<SeenMessage> seen;
    const bool stillOpen = LaunchWithWindow(fileName, [&](FrmCheat *window) {
        // The program is removed only once the window is open, so the launch has come this far
        // with the emulator still in its place.
        if (removeEmulator)
            QFile::remove(m_vgb->Path());
        Perform(window, u"1+A1"_s);
        // The answer has to be arranged before the click, because click() does not return while
        // the message box is open.
        AnswerNextMessage(seen);
        window->CmdGGOK->click();
    });

    QVERIFY(!stillOpen);
    // The list is checked first, so that at(0) below is not reached when no message was seen.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).title, u"Tarvello"_s);
    QCOMPARE(seen.at(0).text, message);
    QCOMPARE(seen.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!StoredShortnameExists());
    QTest::qWait(200);
    QVERIFY(!m_vgb->HasStarted());
}

// No hint is due for an empty box or for two or three groups of three hex digits joined by dashes,
// in either case of letter. Every code here fits into 11 characters, so the box cuts none and the
// texts can be compared whole.
void TestCheatWindow::codeFormHint_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("hinted");
    QTest::newRow("ABC-DEF") << u"ABC-DEF"_s << false;
    QTest::newRow("ABC-DEF-GHI is no hex") << u"ABC-DEF-GHI"_s << true;
    QTest::newRow("three groups of hex") << u"00A-17B-C49"_s << false;
    QTest::newRow("lower case hex") << u"0a1-b2c"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no dashes") << u"00A17B"_s << true;
    QTest::newRow("a group short") << u"00A-17"_s << true;
    QTest::newRow("a dash too many") << u"00A-17B-"_s << true;
    QTest::newRow("blank inside") << u"00A 17B"_s << true;
    QTest::newRow("Game Genie of another console") << u"SXIOPO"_s << true;
}

void TestCheatWindow::codeFormHint()
{
    QFETCH(QString, code);
    QFETCH(bool, hinted);
    const QString hint =
        hinted ? u"A Game Boy GameGenie code has the form ABC-DEF or ABC-DEF-GHI, each letter a "
                 u"hex digit (0-9, A-F)."_s
               : QString();
    QStringList tips;
    QStringList texts;
    bool okEnabled = false;
    const bool stillOpen = LaunchWithWindow(u"Mario Land.gb"_s, [&](FrmCheat *window) {
        // Typed into every box in turn, as the user types; the hint follows each box's own text.
        for (TextBox *box : {window->TxtGG1, window->TxtGG2, window->TxtGG3}) {
            box->setFocus();
            // For the empty row an x is typed and taken back, so the box has gone through a change
            // and any hint for the x must have been cleared again.
            QTest::keyClicks(box, code.isEmpty() ? u"x"_s : code);
            if (code.isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            // The tip and the text are noted before the filler code below is typed, so the empty
            // row is judged with its box really empty.
            tips << box->toolTip();
            texts << box->text();
            if (code.isEmpty())
                QTest::keyClicks(box, u"ABC-DEF"_s); // the next box opens behind a code only
        }
        okEnabled = window->CmdGGOK->isEnabled();
        window->CmdGGOK->click();
    });
    QVERIFY(!stillOpen);
    QCOMPARE(tips, QStringList(3, hint));
    // The text stays as typed, and OK passes it on whatever it is.
    QCOMPARE(texts, QStringList(3, code));
    QVERIFY(okEnabled);
    const StartRecord record = m_vgb->WaitForStart();
    // Two rows are left out of the comparison. In the empty row the boxes end up holding ABC-DEF,
    // and "00A 17B" would reach the emulator as two arguments because of its blank.
    if (!code.isEmpty() && !code.contains(u' '))
        QCOMPARE(record.arguments, QStringList({u"-cheat"_s, code, u"-cheat"_s, code, u"-cheat"_s, code,
                                                SystemShortPath(Cartridge())}));
}

TARVELLO_TEST_MAIN(TestCheatWindow)
#include "tst_cheat_window.moc"
