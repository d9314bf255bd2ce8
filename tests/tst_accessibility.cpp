// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every window as a screen reader reads it, through Qt's accessibility interfaces: each control
// named by its caption or the caption beside it, its tool tip as its description, each list entry
// by its text, each up-down control by its value, each message box by its text and buttons.

#include <optional>
#include <set>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/settings_store.h"
#include "tests/support/every_window.h"
#include "tests/support/modal_answers.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/cartridge_window.h"
#include "windows/list_controls.h"
#include "windows/message_box.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

/// Finds a control in a window of the kind the row names.
using FindControl = QWidget *(*)(Form &);

// The cast is unchecked: Window must be the type that Open() made for the name in use, or the
// behaviour is undefined.
template <typename Window> Window &As(Form &form)
{
    return static_cast<Window &>(form);
}

/// Every interface under the one given, itself included, as a screen reader walks them.
void Walk(QAccessibleInterface *from, QList<QAccessibleInterface *> &seen)
{
    if (!from)
        return;
    // A parent is listed before its children, depth first, so the order follows the tree.
    seen << from;
    for (int i = 0; i < from->childCount(); ++i)
        Walk(from->child(i), seen);
}

// Flattens the tree so that tests can search it with a plain loop. The interfaces belong to Qt:
// don't delete them, and don't use them once their widgets are gone. An object without an
// interface gives an empty list.
QList<QAccessibleInterface *> Tree(QObject *top)
{
    QList<QAccessibleInterface *> seen;
    Walk(QAccessible::queryAccessibleInterface(top), seen);
    return seen;
}

// Identifies a node that has no name, for a failure message, by its class, role and value. List
// entries have no QObject behind them, so object() may be null.
QString Describe(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    return u"%1 (role %2, value \"%3\")"_s
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : u"an entry"_s)
        .arg(int(node->role()))
        .arg(node->text(QAccessible::Value));
}

} // namespace

// Lets a function pointer be a test data column. It must stand at global scope and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FindControl)

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once, but init() and cleanup() around each data row, so rows do not share
    // files or settings.
    void initTestCase();
    void init();
    void cleanup();

    // QTest pairs a slot with its rows by name: the _data slot fills the table that the slot
    // without the suffix reads.
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void controlsReadTheirCaptionOrTheOneBeside_data();
    void controlsReadTheirCaptionOrTheOneBeside();
    void upDownReadsItsValue();
    void listEntriesReadTheirText();
    void messageBoxReadsItsTextAndButtons_data();
    void messageBoxReadsItsTextAndButtons();
    void mnemonicsAreNotRead_data();
    void mnemonicsAreNotRead();

private:
    std::unique_ptr<Form> Open(const QString &name);

    // Optional, so that init() can build a new place for a row and cleanup() can destroy it while
    // the test object lives on.
    std::optional<TestPlace> m_place;
    // Handed to MakeWindow() by Open(). It outlives the windows, which are local to the test
    // functions.
    RecordingUi m_ui;
};

void TestAccessibility::initTestCase()
{
    ApplyProgramLook();
}

// The place comes first, since the files, the current folder and the LastDir value all take their
// paths from it. The settings are written before a test opens its window.
void TestAccessibility::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // Two cartridges and two subfolders in the folder that the main window opens.
    for (const QString &sub : {u"games/Puzzles"_s, u"games/Racing"_s})
        QVERIFY(QDir(m_place->Path()).mkpath(sub));
    // The files stay empty, 0 bytes: the tests here use their names and not their contents.
    for (const QString &name : {u"games/Tetris.gb"_s, u"games/Zelda.gb"_s}) {
        QFile cartridge(m_place->FilePath(name));
        QVERIFY(cartridge.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir::setCurrent(m_place->FilePath(u"games"_s)));
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s).ok());
    QVERIFY(WriteSetting(Keys::LastDir, m_place->FilePath(u"games"_s)).ok());
}

void TestAccessibility::cleanup()
{
    EndWindowTest();
    // The path comes from m_place, so this has to run before the reset. It also takes the process
    // out of the games folder, where init() put it.
    QVERIFY(QDir::setCurrent(m_place->Path()));
    m_place.reset();
}

// Makes, loads and shows a window without blocking, and gives it to the caller to own. The name
// "cartridge" is handled here because that window needs a file name and lines of text; other names
// go to MakeWindow(). It does not wait for the window to appear, so the tests do that themselves.
std::unique_ptr<Form> TestAccessibility::Open(const QString &name)
{
    std::unique_ptr<Form> form =
        name == QLatin1String("cartridge")
            ? std::make_unique<frmCartridge>(u"Tetris.gb"_s,
                                             QStringList{u"Title: TETRIS"_s, u"Licensee: Nintendo"_s})
            : MakeWindow(name, m_ui);
    form->Load();
    form->show();
    return form;
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    // The number of program controls and labels that the second half of everyControlIsNamed() must
    // count. Adding a control to a window, or taking one away, means changing its number here.
    QTest::addColumn<int>("controls");
    // The controls of each window's table (the main window's folder list and about window's picture
    // counted), and of the settings dialog's three pages.
    QTest::newRow("main") << u"main"_s << 6;
    QTest::newRow("settings") << u"settings"_s << 47;
    QTest::newRow("GameGenie") << u"GameGenie"_s << 7;
    QTest::newRow("Help") << u"Help"_s << 3;
    QTest::newRow("About") << u"About"_s << 5;
    QTest::newRow("cartridge") << u"cartridge"_s << 3;
    QTest::newRow("Cartridge information") << u"Cartridge information"_s << 3;
}

// Checks both directions: first that the nodes a screen reader reaches have names, then that the
// window's own controls are among the nodes reached. A control left out of the tree would pass the
// first check unseen.
void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    const std::unique_ptr<Form> form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    std::set<const QObject *> reached;
    // Offenders are collected and reported together, so one run shows the whole list and not just
    // the first.
    QStringList unnamed;
    for (QAccessibleInterface *node : Tree(form.get())) {
        reached.insert(node->object());
        // The tabbed control's stack of pages is no control; its pages are.
        if (node->role() != QAccessible::LayeredPane && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << Describe(node);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(u"no name: "_s + unnamed.join(u"; "_s)));

    // Each control of the window's own is in the tree that a screen reader walks.
    int own = 0;
    QStringList unreached;
    // The search goes down through all levels, so controls inside frames and on the dialog's pages
    // count too.
    for (const QWidget *control : form->findChildren<QWidget *>()) {
        // The meta-object's class name includes the namespace, which tells the program's own
        // controls from the helper widgets that Qt builds inside them. Labels are let in by the
        // next test even when they are plain QLabel objects.
        const bool ours = QString::fromLatin1(control->metaObject()->className()).startsWith(u"tarvello::"_s);
        if (!ours && !qobject_cast<const QLabel *>(control))
            continue;
        ++own;
        if (!reached.count(control))
            unreached << QString::fromLatin1(control->metaObject()->className());
    }
    // Without this count, a loop that found no controls would leave the unreached list empty and
    // pass.
    QCOMPARE(own, controls);
    QVERIFY2(unreached.isEmpty(), qPrintable(u"not in the tree: "_s + unreached.join(u", "_s)));
}

void TestAccessibility::controlsReadTheirCaptionOrTheOneBeside_data()
{
    QTest::addColumn<QString>("window");
    // A function and not a widget, because the rows are built before any window exists. The test
    // calls it on the window it has opened.
    QTest::addColumn<FindControl>("find");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // The finders convert to a plain function pointer only while they capture nothing, so they
    // cannot use locals such as main or settings. A row that leaves out the description demands an
    // empty one.
    const auto row = [](const char *title, const QString &window, FindControl find, QAccessible::Role role,
                        const QString &name, const QString &description = QString()) {
        QTest::newRow(title) << window << find << role << name << description;
    };
    const QString main = u"main"_s, settings = u"settings"_s, cheat = u"GameGenie"_s;
    // The main window's lists have no caption: they are named for what they list.
    row(
        "drive list", main, [](Form &f) -> QWidget * { return As<Form1>(f).Drive1; }, QAccessible::ComboBox,
        u"Drives"_s);
    row(
        "folder list", main, [](Form &f) -> QWidget * { return As<Form1>(f).Dir1; }, QAccessible::List,
        u"Folders"_s);
    row(
        "file list", main, [](Form &f) -> QWidget * { return As<Form1>(f).File1; }, QAccessible::List,
        u"Files"_s);
    row(
        "button", main, [](Form &f) -> QWidget * { return As<Form1>(f).Command1; }, QAccessible::Button,
        u"Load the selected game"_s);
    // A drop-down list under a label, or named by its frame.
    row(
        "video mode", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).CmbVideo; },
        QAccessible::ComboBox, u"Resolusion:"_s);
    row(
        "sound output", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).CmbSound; },
        QAccessible::ComboBox, u"Sound"_s);
    row(
        "fire buttons", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).CmbJoystick; },
        QAccessible::ComboBox, u"Input"_s);
    // Up-down controls and a text box beside the caption on their row, past the value box.
    row(
        "volume", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).VScrollVol; },
        QAccessible::SpinBox, u"Volume:"_s);
    row(
        "ifreq", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).VScrollIfreq; },
        QAccessible::SpinBox, u"ifreq:"_s);
    row(
        "uperiod", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).VScrollUP; },
        QAccessible::SpinBox, u"Adjust Uperiod"_s);
    row(
        "vperiod box", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).TxtVperiod; },
        QAccessible::EditableText, u"Adjust Vperiod"_s);
    // A value box reads the value it shows.
    row(
        "volume box", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).LblVol; },
        QAccessible::StaticText, u"10"_s);
    // Text boxes under a label, or named by their frame; the tool tip is the description.
    row(
        "VGB folder", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).TxtExelocation; },
        QAccessible::EditableText,
        u"Enter the name of the folder that contains VGB.exe.  (For example: C:\\GAMES\\VGB)"_s);
    row(
        "start folder", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).TxtAlwaysdir; },
        QAccessible::EditableText, u"Startup folder"_s);
    row(
        "background", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).TxtBackground; },
        QAccessible::EditableText, u"Background GIF"_s,
        u"Enter the path and name of the GIF file you want to use as background. "
        u"Leave blank to use the default background."_s);
    row(
        "check box", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).ChkAutosave; },
        QAccessible::CheckBox, u"Auto Save"_s, u"Save current settings to <cart-name>.cfg on exit"_s);
    row(
        "option button", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).OptAlwaysdir; },
        QAccessible::RadioButton, u"Alway start in:"_s);
    row(
        "browse button", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).CmdBrGIF; },
        QAccessible::Button, u".."_s, u"Browse for file"_s);
    row(
        "frame", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).Frame5; },
        QAccessible::Grouping, u"Interrupt Frequency"_s);
    // The pages count from 0, so index 2 is the third page.
    row(
        "page", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).picOptions[2]; },
        QAccessible::Client, u"Tarvello Settings"_s);
    row(
        "tabbed control", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).SSTab1; },
        QAccessible::Client, u"MAIN VGB Settings"_s);
    // The arrow is a part of the up-down control, reached through it, and has to be readable as a
    // button of its own.
    row(
        "up arrow", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).VScrollVol->UpArrow(); },
        QAccessible::Button, u"Up"_s);
    row(
        "OK", settings, [](Form &f) -> QWidget * { return As<frmOptions>(f).cmdOK; }, QAccessible::Button,
        u"OK"_s, u"Save changes and exit"_s);
    // Three boxes in one frame, numbered.
    row(
        "first code", cheat, [](Form &f) -> QWidget * { return As<FrmCheat>(f).TxtGG1; },
        QAccessible::EditableText, u"GameGenie 1"_s);
    row(
        "third code", cheat, [](Form &f) -> QWidget * { return As<FrmCheat>(f).TxtGG3; },
        QAccessible::EditableText, u"GameGenie 3"_s);
    // This button and the settings dialog's OK have the same name; the description is what tells a
    // listener what each one does.
    row(
        "launch", cheat, [](Form &f) -> QWidget * { return As<FrmCheat>(f).CmdGGOK; }, QAccessible::Button,
        u"OK"_s, u"Launch the game"_s);
    row(
        "help file", u"Help"_s, [](Form &f) -> QWidget * { return As<frmHelp>(f).cmdvgbtxt; },
        QAccessible::Button, u"VGB.txt"_s, u"Info on VGB-DOS"_s);
    row(
        "icon", u"About"_s, [](Form &f) -> QWidget * { return As<frmAbout>(f).picIcon; },
        QAccessible::Graphic, u"Tarvello"_s);
    row(
        "about text", u"About"_s, [](Form &f) -> QWidget * { return As<frmAbout>(f).Label1; },
        QAccessible::StaticText,
        u"Tarvello is a frontend for VGB-DOS v.88(Final).  Hope you enjoy using Tarvello!"_s);
}

// Opens a new window for the row, so nothing done to one control can affect the next row.
void TestAccessibility::controlsReadTheirCaptionOrTheOneBeside()
{
    QFETCH(QString, window);
    QFETCH(FindControl, find);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    const std::unique_ptr<Form> form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(find(*form));
    QVERIFY(control != nullptr);
    QCOMPARE(control->role(), role);
    QCOMPARE(control->text(QAccessible::Name), name);
    // Compared even where the row gives no description, so an unexpected tool tip text fails the
    // test.
    QCOMPARE(control->text(QAccessible::Description), description);
}

// Takes the volume from 10 to 14 through the accessibility interface and then to 15 by keys,
// checking after each stage that the control and what a screen reader gets agree.
void TestAccessibility::upDownReadsItsValue()
{
    const std::unique_ptr<Form> form = Open(u"settings"_s);
    auto &dialog = As<frmOptions>(*form);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface *volume = QAccessible::queryAccessibleInterface(dialog.VScrollVol);
    QVERIFY(volume != nullptr);
    // Null for a control that offers no value to screen readers, so it is checked before use.
    QAccessibleValueInterface *value = volume->valueInterface();
    QVERIFY(value != nullptr);
    // The stored default, the key's range.
    QCOMPARE(volume->text(QAccessible::Value), u"10"_s);
    // The text and the number are separate answers of the interface, so both are compared, here
    // and after the keys.
    QCOMPARE(value->currentValue().toInt(), 10);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 15);

    // A value set by the screen reader is the control's, and its value box shows it.
    value->setCurrentValue(14);
    QCOMPARE(dialog.VScrollVol->Value(), 14);
    QCOMPARE(dialog.LblVol->text(), u"14"_s);
    // The user's arrow keys, up to the top of the range and no further.
    dialog.VScrollVol->setFocus();
    // The first press goes from 14 to 15; the second finds the maximum and must leave 15.
    QTest::keyClick(dialog.VScrollVol, Qt::Key_Up);
    QTest::keyClick(dialog.VScrollVol, Qt::Key_Up);
    QCOMPARE(volume->text(QAccessible::Value), u"15"_s);
    QCOMPARE(value->currentValue().toInt(), 15);
}

void TestAccessibility::listEntriesReadTheirText()
{
    const std::unique_ptr<Form> form = Open(u"main"_s);
    auto &window = As<Form1>(*form);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The folder list is expected to report its path with links resolved and in native separators,
    // so the expected path is put in that form.
    const QString games = m_place->CanonicalPath() + u"/games"_s;
    QCOMPARE(window.Dir1->Path(), QDir::toNativeSeparators(games));

    // Reads one kind of text from a list's direct children. A list without an interface gives no
    // entries, so the comparison fails instead of the test crashing.
    const auto entries = [](QWidget *list, QAccessible::Text text) {
        QStringList read;
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; node && i < node->childCount(); ++i)
            read << node->child(i)->text(text);
        return read;
    };
    QCOMPARE(entries(window.File1, QAccessible::Name), QStringList({u"Tetris.gb"_s, u"Zelda.gb"_s}));
    // The folder list's last entries are the open folder and its subfolders, each described by
    // its full path, as its tool tip gives it.
    const QStringList folders = entries(window.Dir1, QAccessible::Name);
    // How many parent folders come first depends on where the test's place lies, so only the tail
    // is compared: of 7 entries, mid(4) takes the last three.
    QCOMPARE(folders.mid(folders.size() - 3), QStringList({u"games"_s, u"Puzzles"_s, u"Racing"_s}));
    const QStringList paths = entries(window.Dir1, QAccessible::Description);
    QCOMPARE(paths.mid(paths.size() - 3),
             QStringList({QDir::toNativeSeparators(games), QDir::toNativeSeparators(games + u"/Puzzles"_s),
                          QDir::toNativeSeparators(games + u"/Racing"_s)}));

    // The drive box: its current drive as its value, every drive as an entry of its list.
    QAccessibleInterface *drives = QAccessible::queryAccessibleInterface(window.Drive1);
    QCOMPARE(drives->text(QAccessible::Value), window.Drive1->Drive());
    // The closed box has a single child, its drop-down list, and the drives are that list's
    // children. This is why the entries are read one level further down.
    QCOMPARE(drives->childCount(), 1);
    QStringList listed;
    for (int i = 0; i < window.Drive1->count(); ++i)
        listed << window.Drive1->itemText(i);
    // Two empty lists would compare equal below, so the box must hold at least one drive.
    QVERIFY(!listed.isEmpty());
    QCOMPARE(drives->child(0)->text(QAccessible::Name), u"Drives"_s);
    QStringList read;
    for (int i = 0; i < drives->child(0)->childCount(); ++i)
        read << drives->child(0)->child(i)->text(QAccessible::Name);
    QCOMPARE(read, listed);
}

void TestAccessibility::messageBoxReadsItsTextAndButtons_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("message") << false << QStringList{u"OK"_s};
    QTest::newRow("question") << true << QStringList{u"Yes"_s, u"No"_s};
}

void TestAccessibility::messageBoxReadsItsTextAndButtons()
{
    QFETCH(bool, question);
    QFETCH(QStringList, buttons);
    // The tags and the ampersand must come back unchanged. If the box took the text as rich text,
    // the <b> would be lost; as a caption, the ampersand.
    const QString text = u"Delete <b>Zelda.gb</b> & keep Tetris.gb?"_s;
    QString title;
    QStringList texts;
    QStringList pressable;
    // Set before the box opens, because the modal call holds this function until the box closes.
    // The texts are copied out here, as the box's interfaces do not outlive it.
    OnNextModal([&](QWidget *box) {
        title = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        for (QAccessibleInterface *node : Tree(box)) {
            if (node->role() == QAccessible::StaticText)
                texts << node->text(QAccessible::Name);
            if (node->role() == QAccessible::Button)
                pressable << node->text(QAccessible::Name);
        }
        box->close();
    });
    if (question)
        (void)MessageBox::AskYesNo(nullptr, text);
    else
        MessageBox::Show(nullptr, text);
    QCOMPARE(title, u"Tarvello"_s);
    // The box may hold other static text as well, so the message only has to be among the texts;
    // on failure they are all shown.
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | "_s)));
    // Button order depends on the platform's style. Sorting both lists turns Yes, No and No, Yes
    // into the same No, Yes.
    pressable.sort();
    buttons.sort();
    QCOMPARE(pressable, buttons);
}

void TestAccessibility::mnemonicsAreNotRead_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("read");
    QTest::newRow("mnemonic") << u"Fo&lder:"_s << u"Folder:"_s;
    QTest::newRow("first letter") << u"&Start in:"_s << u"Start in:"_s;
    QTest::newRow("ampersand shown") << u"Save && go:"_s << u"Save & go:"_s;
    QTest::newRow("none") << u"Volume:"_s << u"Volume:"_s;
}

// One caption has to name two controls, found by position: the box starts at 1080, 60 twips past
// the label's right edge (120 + 900), and the up-down control at 480, 105 below its bottom edge
// (120 + 255).
void TestAccessibility::mnemonicsAreNotRead()
{
    QFETCH(QString, caption);
    QFETCH(QString, read);
    // A text box beside its label on the row, and an up-down control under the label.
    QWidget window;
    Make<Label>(&window, Twips{120, 120, 900, 255}, caption);
    auto *beside = Make<TextBox>(&window, Twips{1080, 120, 1200, 285}, 0);
    auto *below = Make<UpDown>(&window, Twips{120, 480, 255, 255});
    // Runs after all three controls exist, since it looks for a caption near each uncaptioned one.
    // The window is never shown, so the naming has to work from the controls' positions alone.
    NameUncaptionedControls(&window);
    QCOMPARE(QAccessible::queryAccessibleInterface(beside)->text(QAccessible::Name), read);
    QCOMPARE(QAccessible::queryAccessibleInterface(below)->text(QAccessible::Name), read);
}

TARVELLO_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
