// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What Tarvello offers beside its main window's buttons, on real files and folders: the tool tip
// with a cartridge's header, the context menus of the file and folder lists (load, the
// information window, a move to the trash and back, the file manager), and the cartridge of the
// latest launch selected again at start.

#include <optional>

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/native_names.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/cartridge_window.h"
#include "windows/cheat_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

/// How the user asks for a list's context menu.
enum class MenuBy { RightButton, MenuKey, ShiftF10 };

// Paths are compared as text throughout these tests, so both sides need one spelling. cleanPath
// drops doubled and trailing slashes first, then the separators become the platform's: on Windows
// "C:/a//b/" turns into "C:\a\b", while elsewhere the slashes stay.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// A cartridge's first bytes: the title, a Color flag and a type, with its right checksum, then
// a little of the program.
QByteArray Cartridge(const QByteArray &title, quint8 colour, quint8 type)
{
    // 0x150 bytes, or 336, is the length the "too short" message asks for, so a file built here
    // always has a full header. Header bytes that are not set below stay zero.
    QByteArray file(0x150, '\0');
    // Replacing as many bytes as the title has keeps the array's length, so the later offsets
    // still hold. A title of more than 15 bytes would reach 0x143, where the flag then overwrites
    // it.
    file.replace(0x134, title.size(), title);
    file[0x143] = static_cast<char>(colour);
    file[0x147] = static_cast<char>(type);
    // The checksum covers the 25 bytes from 0x134 to 0x14C, so the flag and the type must be in
    // place before this sum. Each byte adds its value plus one.
    int sum = 0;
    for (int at = 0x134; at <= 0x14C; ++at)
        sum += static_cast<quint8>(file.at(at)) + 1;
    // The cast keeps the low eight bits of the negated sum. For TETRIS the letters give 475, the
    // 25 ones make it 500, and -500 modulo 256 is 12, the 0x0C expected in TetrisFacts.
    file[0x14D] = static_cast<char>(-sum);
    // The whole file is 0x250 bytes, 592 in all. The "ROM: 32 KB" in the expected facts therefore
    // cannot come from the file's length; it is what the header claims.
    return file + QByteArray(0x100, '\x76');
}

// The cartridge bytes and the facts expected of them belong together: a change to the title, flag
// or type changes the checksum in the last fact as well. The tool tip and the information window
// are both checked against these lines, in this order.
const QByteArray Tetris = Cartridge("TETRIS", 0x00, 0x00);
const QStringList TetrisFacts{u"Title: TETRIS"_s,
                              u"Runs on: every Game Boy"_s,
                              u"Super Game Boy: not supported"_s,
                              u"Cartridge: ROM ONLY, keeps no saves"_s,
                              u"ROM: 32 KB"_s,
                              u"RAM: none"_s,
                              u"Header checksum: right (0x0C)"_s};
// The flag and the type count in the checksum too: the letters give 556, 0xC0 adds 192, 0x1B adds
// 27 and the 25 ones make 800. -800 modulo 256 is 224, the 0xE0 below.
const QByteArray Zelda = Cartridge("ZELDA DX", 0xC0, 0x1B);
const QStringList ZeldaFacts{u"Title: ZELDA DX"_s,
                             u"Runs on: a Game Boy Color only (an original Game Boy cannot run it)"_s,
                             u"Super Game Boy: not supported"_s,
                             u"Cartridge: MBC5+RAM+BATTERY, keeps saves (battery)"_s,
                             u"ROM: 32 KB"_s,
                             u"RAM: none"_s,
                             u"Header checksum: right (0xE0)"_s};

// The point is in the viewport's coordinates, as visualRect gives them. Mouse and help events must
// therefore go to the viewport, and global positions must be mapped from it, not from the list.
// The row has to be scrolled into view for a click there to hit it.
QPoint RowCentre(const QAbstractItemView *view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

/// Asks for the list's context menu on the row as the user does: a right click there (the press
/// selects, the window system then sends the menu event), or a key with the row current.
void AskForMenu(ListBox *list, int row, MenuBy how)
{
    const QPoint at = RowCentre(list, row);
    switch (how) {
    case MenuBy::RightButton: {
        // QTest sends just the press and the release, so the menu event that a window system would
        // add is built and sent by hand after them. The press comes first because it makes the row
        // the selected one.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        break;
    }
    case MenuBy::MenuKey:
    case MenuBy::ShiftF10:
        // No menu event is built for the keys: the key press alone has to open the menu. It goes
        // to the current row, so focus and current index are set before it.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, how == MenuBy::MenuKey ? Qt::Key_Menu : Qt::Key_F10,
                        how == MenuBy::MenuKey ? Qt::NoModifier : Qt::ShiftModifier);
        break;
    }
}

/// The menu that is open now, its items' texts.
QStringList OpenMenuItems()
{
    // The list stays empty when no popup is open or the popup is not a QMenu. Tests use that to
    // wait: they repeat the call until the result is no longer empty. A separator shows as "-", so
    // its place is compared too.
    QStringList items;
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (const QAction *action : menu->actions())
            items << (action->isSeparator() ? u"-"_s : action->text());
    }
    return items;
}

/// Clicks the item of the open menu, as the user picks it.
bool PickFromMenu(const QString &text)
{
    // False means that no menu is open or that it has no item with exactly this text. Callers wait
    // for the menu first, since this looks just once.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            // A real click at the item's centre runs the action before this returns, including any
            // modal window the action opens. Answers to such windows must therefore be set up
            // before the call, or the test would hang in it.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

/// Rests the pointer on the point of the list and waits for the tool tip's answer; the tool
/// tip's text then, or nothing when none shows. The pointer goes to `then` before the answer
/// can come when one is given.
std::optional<QString> RestPointer(FileList *list, const QPoint &at, std::optional<QPoint> then = {})
{
    // The spy is connected before the event goes out. Its wait counts only signals that arrive
    // while it waits, so the answer has to come from the event loop after sendEvent has returned.
    // That gap is also what lets the pointer move on before the answer.
    QSignalSpy answered(list, &FileList::ToolTipAnswered);
    const QPoint global = list->viewport()->mapToGlobal(at);
    // The help event carries a position, but the real pointer is moved as well, because the answer
    // depends on where the pointer is when it comes.
    QCursor::setPos(global);
    QHelpEvent event(QEvent::ToolTip, at, global);
    QApplication::sendEvent(list->viewport(), &event);
    if (then)
        QCursor::setPos(list->viewport()->mapToGlobal(*then));
    // The signal's first argument tells whether a tool tip was shown. An answer of false and no
    // answer within ten seconds both give nullopt, so a test that expects nothing cannot tell the
    // two apart.
    if (!answered.wait(10000) || !answered.first().first().toBool())
        return std::nullopt;
    // This text equals none of the expected tool tips, so a claimed but invisible tool tip fails
    // the comparison and names its reason in the test's output.
    if (!QToolTip::isVisible())
        return u"<answered, but no tool tip is visible>"_s;
    // What the user reads in it, whatever markup shows it.
    QTextDocument shown;
    // Reading the text back through a document undoes the escaping. A title of <b>&amp;amp;</b>
    // put in unescaped would come out as a bold "&" and fail the comparison; escaped properly, it
    // comes back letter for letter.
    shown.setHtml(QToolTip::text());
    return shown.toPlainText().replace(QChar(0xA0), u' ');
}

// One fact to a line, as toPlainText gives the lines of the tool tip back.
QString AsToolTip(const QStringList &lines)
{
    return lines.join(u'\n');
}

} // namespace

// Each test function, and each row of its data, runs between its own init and cleanup, so it
// starts with fresh files, settings and trash. The _data functions supply the rows that the
// function of the same name fetches by column name; a column renamed in one must be renamed in the
// other.
class TestFileMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void toolTip_data();
    void toolTip();
    void toolTipForAFileThatWent();
    void fileMenu_data();
    void fileMenu();
    void folderMenu_data();
    void folderMenu();
    void noMenuBesideTheEntries();
    void loadFromTheMenu();
    void cartridgeInformation_data();
    void cartridgeInformation();
    void moveToTrash_data();
    void moveToTrash();
#ifndef Q_OS_WIN
    void trashKeepsEveryByteOfTheName();
#endif
    void showInFolder_data();
    void showInFolder();
    void lastFile_data();
    void lastFile();
    void launchKeepsLastFile_data();
    void launchKeepsLastFile();

private:
    // Returns null when a setting cannot be written or the window is not exposed, so each caller
    // verifies the pointer first. The caller owns the window, which is destroyed even when a
    // failed check leaves the test early.
    std::unique_ptr<Form1> OpenWindow(const QString &folder);
    /// The desktop's file manager replaced by a stand-in that records how it was started:
    /// xdg-open on the search path, or Explorer in the Windows folder.
    std::unique_ptr<StandInProgram> StandInFileManager();

    // Optional so that init can build a new place for each test and cleanup can drop it. It is
    // empty outside a test, so the helpers that use it may be called only between the two.
    std::optional<TestPlace> m_place;
    QString m_roms;
    // The environment as it was before the first test. A null array stands for a variable that was
    // not set, which differs from one set to nothing.
    QByteArray m_oldPath, m_oldHome, m_oldData, m_oldSystemRoot;
};

void TestFileMenus::initTestCase()
{
    // The look and the saved environment are needed once for the whole run. The values must be
    // read here, before init changes HOME and XDG_DATA_HOME for the first time.
    ApplyProgramLook();
    m_oldPath = qgetenv("PATH");
    m_oldHome = qgetenv("HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldSystemRoot = qgetenv("SystemRoot");
}

void TestFileMenus::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    const QString root = Native(m_place->CanonicalPath());
    m_roms = Native(root + u"/roms"_s);
    QVERIFY(QDir().mkpath(m_roms));
    // The file list shows these as Short.gb, Tetris.gb and Zelda DX.gb. Tests count on that order
    // when they use row 1 for Tetris and row 2 for Zelda, so another file written here can shift
    // those rows.
    QVERIFY(WriteFile(Native(m_roms + u"/Tetris.gb"_s), Tetris));
    QVERIFY(WriteFile(Native(m_roms + u"/Zelda DX.gb"_s), Zelda));
    QVERIFY(WriteFile(Native(m_roms + u"/Short.gb"_s), "not a cartridge"));
    // This folder stays empty: it serves as the entry for the folder menu and as the folder whose
    // file list has no entries.
    QVERIFY(QDir().mkpath(Native(m_roms + u"/saves"_s)));
    // The user's home and data folder are the test's own, so that its trash is too.
    QVERIFY(QDir().mkpath(root + u"/home/data"_s));
    qputenv("HOME", QFile::encodeName(root + u"/home"_s));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + u"/home/data"_s));
}

void TestFileMenus::cleanup()
{
    // Qt may hide a tool tip a little after hideText, so this waits until it is gone. Left over,
    // it could be taken for the next test's tool tip.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    qputenv("PATH", m_oldPath);
    qputenv("HOME", m_oldHome);
    // Setting a null value would leave the variable defined but empty, so a variable that was not
    // there before is removed instead.
    if (m_oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldData);
#ifdef Q_OS_WIN
    qputenv("SystemRoot", m_oldSystemRoot);
#endif
    // The place is dropped last, so the test's folder and settings still exist while the windows
    // are wound up.
    EndWindowTest();
    m_place.reset();
}

std::unique_ptr<Form1> TestFileMenus::OpenWindow(const QString &folder)
{
    // The settings must be stored before the window is built, since it takes its folder from them
    // at start. Plain ifs are used because QVERIFY returns without a value, which does not fit a
    // function that returns a pointer.
    if (!WriteSetting(Keys::FirstTime, u"0"_s) || !WriteSetting(Keys::LastDir, folder))
        return nullptr;
    auto form = std::make_unique<Form1>();
    CheckListModels(*form);
    form->ShowModeless();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

std::unique_ptr<StandInProgram> TestFileMenus::StandInFileManager()
{
#ifdef Q_OS_WIN
    qputenv("SystemRoot", QDir::toNativeSeparators(m_place->Path()).toLocal8Bit());
    return std::make_unique<StandInProgram>(m_place->Path(), u"explorer.exe"_s);
#else
    qputenv("PATH", QFile::encodeName(m_place->Path()) + ":/usr/bin:/bin");
    return std::make_unique<StandInProgram>(m_place->Path(), u"xdg-open"_s);
#endif
}

void TestFileMenus::toolTip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pointerMoves");
    QTest::addColumn<std::optional<QString>>("shown");
    QTest::newRow("original Game Boy") << u"Tetris.gb"_s << false << std::optional(AsToolTip(TetrisFacts));
    QTest::newRow("Color only, keeps saves")
        << u"Zelda DX.gb"_s << false << std::optional(AsToolTip(ZeldaFacts));
    // Shown as the text it is, never taken for markup.
    QTest::newRow("a title that reads as markup")
        << u"Markup.gb"_s << false
        << std::optional(
               AsToolTip({u"Title: <b>&amp;</b>"_s, u"Runs on: every Game Boy"_s,
                          u"Super Game Boy: not supported"_s, u"Cartridge: ROM ONLY, keeps no saves"_s,
                          u"ROM: 32 KB"_s, u"RAM: none"_s, u"Header checksum: right (0x61)"_s}));
    QTest::newRow("too short")
        << u"Short.gb"_s << false
        << std::optional(AsToolTip({u"Too short to be a cartridge: 15 bytes, where a header needs 336."_s}));
    // The answer comes after the pointer went on to another entry: it shows nothing there.
    QTest::newRow("pointer moved on") << u"Tetris.gb"_s << true << std::optional<QString>();
}

void TestFileMenus::toolTip()
{
    QFETCH(QString, name);
    QFETCH(bool, pointerMoves);
    QFETCH(std::optional<QString>, shown);
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    if (name == u"Markup.gb"_s) {
        QVERIFY(WriteFile(Native(m_roms + u"/Markup.gb"_s), Cartridge("<b>&amp;</b>", 0x00, 0x00)));
        QVERIFY(form->File1->Refresh());
    }
    // Looked up by name and not fixed, because Markup.gb, when it is there, moves the rows after
    // it.
    const int row = static_cast<int>(Listed(*form->File1).indexOf(name));
    // The remainder wraps the last row round to the first, so the other entry is always a valid
    // row as long as there are two: of three files, row 1 gives 2 and row 2 gives 0.
    const int other = (row + 1) % form->File1->ListCount();
    const std::optional<QPoint> then =
        pointerMoves ? std::optional(RowCentre(form->File1, other)) : std::optional<QPoint>();
    QCOMPARE(RestPointer(form->File1, RowCentre(form->File1, row), then), shown);
    // Resting on it does not select it.
    QCOMPARE(form->File1->ListIndex(), -1);
    form->close();
}

void TestFileMenus::toolTipForAFileThatWent()
{
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    // The file goes after the list was read, so row 1 still names Tetris.gb while nothing is left
    // to read a header from.
    QVERIFY(QFile::remove(Native(m_roms + u"/Tetris.gb"_s)));
    QCOMPARE(RestPointer(form->File1, RowCentre(form->File1, 1)), std::nullopt);
    // Below the last entry there is nothing to tell of either.
    const QPoint below(4, form->File1->viewport()->height() - 2);
    QVERIFY(!form->File1->indexAt(below).isValid());
    QSignalSpy answered(form->File1, &FileList::ToolTipAnswered);
    QHelpEvent event(QEvent::ToolTip, below, form->File1->viewport()->mapToGlobal(below));
    QApplication::sendEvent(form->File1->viewport(), &event);
    QVERIFY(!QToolTip::isVisible());
    form->close();
}

void TestFileMenus::fileMenu_data()
{
    QTest::addColumn<MenuBy>("how");
    QTest::newRow("right button") << MenuBy::RightButton;
    QTest::newRow("Menu key") << MenuBy::MenuKey;
    QTest::newRow("Shift+F10") << MenuBy::ShiftF10;
}

void TestFileMenus::fileMenu()
{
    QFETCH(MenuBy, how);
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    AskForMenu(form->File1, 2, how);
    // The menu may open a moment after the event, so the comparison is repeated until it holds or
    // times out. It covers the order and the separator as well as the texts.
    QTRY_COMPARE(OpenMenuItems(), QStringList({u"Load the selected game"_s, u"Cartridge information..."_s,
                                               u"-"_s, u"Move to Trash"_s, u"Show in folder"_s}));
    // The menu is the entry's, which is the selected one now.
    QCOMPARE(form->File1->FileName(), u"Zelda DX.gb"_s);
    // An open popup takes the mouse and keyboard input, so it is closed before the window. The
    // comparison above has shown that there is one.
    QApplication::activePopupWidget()->close();
    form->close();
}

void TestFileMenus::folderMenu_data()
{
    QTest::addColumn<MenuBy>("how");
    QTest::addColumn<QString>("commandLine"); // the file manager's, as recorded; <folder> is the folder
    QTest::addColumn<QStringList>("arguments");

    // Explorer on Windows, whose stand-in records its exact command line; elsewhere xdg-open,
    // whose stand-in records none.
    const QString line = OnWindows ? u"explorer.exe \"<folder>\""_s : QString();
    const QStringList arguments{u"<folder>"_s};
    QTest::newRow("right button") << MenuBy::RightButton << line << arguments;
    QTest::newRow("Menu key") << MenuBy::MenuKey << line << arguments;
    QTest::newRow("Shift+F10") << MenuBy::ShiftF10 << line << arguments;
}

void TestFileMenus::folderMenu()
{
    QFETCH(MenuBy, how);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    const std::unique_ptr<StandInProgram> fileManager = StandInFileManager();
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    // The folder list holds full paths, so the entry is looked up by its path and not by "saves"
    // alone.
    const int saves = static_cast<int>(Listed(*form->Dir1).indexOf(Native(m_roms + u"/saves"_s)));
    // indexOf gives -1 for an entry that is not listed, and row 0 is refused too, since saves lies
    // below the folders that lead to it.
    QVERIFY(saves > 0);
    AskForMenu(form->Dir1, saves, how);
    QTRY_COMPARE(OpenMenuItems(), QStringList({u"Open in file manager"_s}));
    QVERIFY(PickFromMenu(u"Open in file manager"_s));
    // The file manager is a process of its own, so its record is there only some time after the
    // click.
    const StartRecord started = fileManager->WaitForStart();
    const QString folder = Native(m_roms + u"/saves"_s);
    // replace and replaceInStrings change the fetched copies in place and return them, so the
    // placeholders are filled in just here, where the test's folder is known. An empty recorded
    // line equals the null QString of the xdg-open rows.
    QCOMPARE(started.commandLine, commandLine.replace(u"<folder>"_s, folder));
    QCOMPARE(started.arguments, arguments.replaceInStrings(u"<folder>"_s, folder));
    // The lists stay where they were.
    QCOMPARE(form->Dir1->Path(), m_roms);
    form->close();
}

void TestFileMenus::noMenuBesideTheEntries()
{
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    const QPoint below(4, form->File1->viewport()->height() - 2);
    QVERIFY(!form->File1->indexAt(below).isValid());
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, form->File1->viewport()->mapToGlobal(below));
    QApplication::sendEvent(form->File1->viewport(), &event);
    // A menu that was queued rather than opened at once gets its chance to appear here; without
    // this, the check could pass too early.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // Nor from the keyboard in an empty list.
    QVERIFY(form->Dir1->SetPath(Native(m_roms + u"/saves"_s)));
    QCOMPARE(form->File1->ListCount(), 0);
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Menu);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    form->close();
}

void TestFileMenus::loadFromTheMenu()
{
    const QString emulator = Native(m_place->CanonicalPath() + u"/vgb"_s);
    QVERIFY(QDir().mkpath(emulator));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    QVERIFY(WriteSetting(Keys::VgbFolder, emulator));
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    AskForMenu(form->File1, 1, MenuBy::RightButton);
    QTRY_VERIFY(!OpenMenuItems().isEmpty());
    QVERIFY(PickFromMenu(u"Load the selected game"_s));
    const StartRecord started = vgb.WaitForStart();
    // The emulator is handed the short form of the path, while the setting keeps the full one. On
    // systems where the two differ, this tells them apart.
    QCOMPARE(started.arguments, QStringList{SystemShortPath(Native(m_roms + u"/Tetris.gb"_s))});
    QCOMPARE(ReadSetting(Keys::LastFile), Native(m_roms + u"/Tetris.gb"_s));
    form->close();
}

void TestFileMenus::cartridgeInformation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("Tetris") << u"Tetris.gb"_s << TetrisFacts;
    QTest::newRow("Zelda") << u"Zelda DX.gb"_s << ZeldaFacts;
    QTest::newRow("too short") << u"Short.gb"_s
                               << QStringList{
                                      u"Too short to be a cartridge: 15 bytes, where a header needs 336."_s};
}

void TestFileMenus::cartridgeInformation()
{
    QFETCH(QString, name);
    QFETCH(QStringList, facts);
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    AskForMenu(form->File1, static_cast<int>(Listed(*form->File1).indexOf(name)), MenuBy::MenuKey);
    QTRY_VERIFY(!OpenMenuItems().isEmpty());

    QString shownName, shownFacts, selected, title;
    bool modal = false;
    bool closedByEsc = false;
    // The handler runs inside PickFromMenu, while the window is open, and writes to the locals
    // above by reference. A QVERIFY in it leaves only the handler, so the values are compared
    // again after the click; modal and closedByEsc start as false so that a handler that stopped
    // early is noticed.
    OnNextModal([&](QWidget *window) {
        auto *information = qobject_cast<frmCartridge *>(window);
        QVERIFY(information);
        modal = information->isModal();
        title = information->windowTitle();
        shownName = information->lblName->text();
        shownFacts = information->lblFacts->text();
        // The text can be selected, as for copying it.
        QVERIFY(information->lblFacts->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The first six characters: "Title:" for the cartridges and "Too sh" for the short file.
        // The later comparison takes the same six from the expected facts, so both numbers must
        // change together.
        information->lblFacts->setSelection(0, 6);
        selected = information->lblFacts->selectedText();
        QTest::keyClick(information, Qt::Key_Escape);
        closedByEsc = !information->isVisible();
    });
    QVERIFY(PickFromMenu(u"Cartridge information..."_s));
    QVERIFY(AllModalsAnswered());
    QVERIFY(modal);
    QCOMPARE(title, u"Cartridge information"_s);
    QCOMPARE(shownName, name);
    QCOMPARE(shownFacts, facts.join(u'\n'));
    QCOMPARE(selected, facts.first().left(6));
    QVERIFY(closedByEsc);
    form->close();
}

void TestFileMenus::moveToTrash_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("trashBlocked");
    QTest::addColumn<QString>("answer"); // the message after the move, if any
    QTest::addColumn<QStringList>("listed");
    const QStringList all{u"new.gb"_s, u"Short.gb"_s, u"Tetris.gb"_s, u"Zelda DX.gb"_s};
    // new.gb is missing from this list although the test writes it before the answer: after a No
    // the list is not read again.
    QTest::newRow("No") << false << false << QString()
                        << QStringList({u"Short.gb"_s, u"Tetris.gb"_s, u"Zelda DX.gb"_s});
    // Only the question is tried on Windows: a Yes would touch the machine's own Recycle Bin,
    // which a test cannot give a folder of its own.
    if (OnWindows)
        return;
    QTest::newRow("Yes") << true << false << QString()
                         << QStringList({u"new.gb"_s, u"Short.gb"_s, u"Zelda DX.gb"_s});
    // A trash that cannot be made: the file stays, and the list is read again all the same.
    QTest::newRow("no trash") << true << true << QString(Messages::NoTrash) << all;
}

void TestFileMenus::moveToTrash()
{
    QFETCH(bool, yes);
    QFETCH(bool, trashBlocked);
    QFETCH(QString, answer);
    QFETCH(QStringList, listed);
    // Read from the environment that init set for this test, so it names the trash in the test's
    // own data folder. A Trash folder there with files and info inside is the freedesktop.org
    // layout.
    const QString trash = QDir::cleanPath(QFile::decodeName(qgetenv("XDG_DATA_HOME")) + u"/Trash"_s);
    if (trashBlocked)
        QVERIFY(WriteFile(trash, "a file where the trash would be"));
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    AskForMenu(form->File1, 1, MenuBy::RightButton);
    QTRY_VERIFY(!OpenMenuItems().isEmpty());
    // Written while the menu is already open. The list was read before that, so new.gb can show up
    // only if the list is read again after the answer, which is how the test sees whether that
    // happened.
    QVERIFY(WriteFile(Native(m_roms + u"/new.gb"_s), "came later"));

    QList<SeenMessage> seen;
    // Both answers are lined up before the click, because PickFromMenu does not return until the
    // messages are closed. The second is set only where a failure message is expected.
    AnswerNextMessage(seen, yes ? QMessageBox::Yes : QMessageBox::No);
    if (!answer.isEmpty())
        AnswerNextMessage(seen);
    QVERIFY(PickFromMenu(u"Move to Trash"_s));
    QVERIFY(AllModalsAnswered());
    QCOMPARE(seen.size(), answer.isEmpty() ? 1 : 2);
    QCOMPARE(seen[0].text, u"Are you sure you want to move Tetris.gb to the Trash?"_s);
    QCOMPARE(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default, a hasty Enter leaves the file where it is.
    QCOMPARE(seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(seen[0].icon, QMessageBox::Question);
    if (!answer.isEmpty())
        QCOMPARE(seen[1].text, answer);
    QCOMPARE(Listed(*form->File1), listed);

    const QString original = Native(m_roms + u"/Tetris.gb"_s);
    const bool moved = yes && !trashBlocked;
    QCOMPARE(QFile::exists(original), !moved);
    if (moved) {
        // In the trash, with what a file manager needs to put it back; put back, it is whole.
        const QString trashed = trash + u"/files/Tetris.gb"_s;
        QCOMPARE(ReadFile(trashed), Tetris);
        const QByteArray info = ReadFile(trash + u"/info/Tetris.gb.trashinfo"_s);
        // The trash's info file holds the original path percent-encoded, with its slashes kept, so
        // the expected text is encoded in the same way.
        QVERIFY2(info.contains("Path=" + QUrl::toPercentEncoding(QDir::fromNativeSeparators(original), "/")),
                 info.constData());
        QVERIFY(QFile::rename(trashed, original));
        QVERIFY(form->File1->Refresh());
        QCOMPARE(Listed(*form->File1),
                 QStringList({u"new.gb"_s, u"Short.gb"_s, u"Tetris.gb"_s, u"Zelda DX.gb"_s}));
        QCOMPARE(ReadFile(original), Tetris);
    } else {
        QCOMPARE(ReadFile(original), Tetris);
    }
    form->close();
}

#ifndef Q_OS_WIN
// A Latin-1 name beside its UTF-8 twin: only that file goes, and the trash keeps its exact bytes.
void TestFileMenus::trashKeepsEveryByteOfTheName()
{
    // The byte E9 alone is not valid UTF-8, so an ordinary conversion to QString and back could
    // lose it. The names go through textOfName and systemName in both directions instead, and are
    // compared as bytes.
    const QByteArray latin1 = "Pok\xe9mon.gb";
    const QByteArray utf8 = "Pok\xc3\xa9mon.gb";
    const QByteArray roms = platform::systemName(m_roms);
    QVERIFY(WriteFile(platform::textOfName(roms + '/' + latin1), "latin-1"));
    QVERIFY(WriteFile(platform::textOfName(roms + '/' + utf8), "utf-8"));
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    int row = -1;
    // The row is found by its bytes, since the two names could look alike as text. A wrong match
    // here would move the UTF-8 twin.
    for (int i = 0; i < form->File1->ListCount(); ++i) {
        if (platform::systemName(form->File1->List(i)) == latin1)
            row = i;
    }
    QVERIFY(row >= 0);
    AskForMenu(form->File1, row, MenuBy::RightButton);
    QTRY_VERIFY(!OpenMenuItems().isEmpty());
    QList<SeenMessage> seen;
    AnswerNextMessage(seen, QMessageBox::Yes);
    QVERIFY(PickFromMenu(u"Move to Trash"_s));
    QVERIFY(AllModalsAnswered());
    QCOMPARE(seen.size(), 1);

    const QByteArray trash = qgetenv("XDG_DATA_HOME") + "/Trash";
    QCOMPARE(ReadFile(platform::textOfName(trash + "/files/" + latin1)), "latin-1"_ba);
    const QByteArray info = ReadFile(platform::textOfName(trash + "/info/" + latin1 + ".trashinfo"));
    // The closing line break makes sure the path ends there, with nothing added to the name.
    QVERIFY2(info.contains("Path=" + (roms + '/' + latin1).toPercentEncoding("/") + '\n'), info.constData());
    // The single byte is written as %E9. Had the name been turned into UTF-8 on the way, it would
    // read %C3%A9mon.gb, which does not contain this text.
    QVERIFY(info.contains("%E9mon.gb"));
    QCOMPARE(ReadFile(platform::textOfName(roms + '/' + utf8)), "utf-8"_ba);
    // Asked of the system with the raw bytes, so that no name conversion can hide a file that is
    // still there.
    QVERIFY(::access((roms + '/' + latin1).constData(), F_OK) != 0);
    form->close();
}
#endif

void TestFileMenus::showInFolder_data()
{
    QTest::addColumn<QString>("commandLine"); // as in folderMenu; <roms> is the folder, <file> the file
    QTest::addColumn<QStringList>("arguments");

    // Explorer opens the folder with the file selected; xdg-open opens the folder.
    if (OnWindows)
        QTest::newRow("Explorer") << u"explorer.exe /select,\"<file>\""_s << QStringList{u"/select,<file>"_s};
    else
        QTest::newRow("xdg-open") << QString() << QStringList{u"<roms>"_s};
}

void TestFileMenus::showInFolder()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    const std::unique_ptr<StandInProgram> fileManager = StandInFileManager();
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    AskForMenu(form->File1, 2, MenuBy::ShiftF10);
    QTRY_VERIFY(!OpenMenuItems().isEmpty());
    QVERIFY(PickFromMenu(u"Show in folder"_s));
    const StartRecord started = fileManager->WaitForStart();
    // The name has a space in it, so the expected command line also shows where the quotes go:
    // round the path alone, after "/select,".
    const QString file = Native(m_roms + u"/Zelda DX.gb"_s);
    QCOMPARE(started.commandLine, commandLine.replace(u"<file>"_s, file));
    QCOMPARE(started.arguments,
             arguments.replaceInStrings(u"<file>"_s, file).replaceInStrings(u"<roms>"_s, m_roms));
    // Starting the file manager opens no further window of the program, such as a message.
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    form->close();
}

void TestFileMenus::lastFile_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("stillThere");
    const QString roms = u"<roms>"_s;
    // No value means that the key is not written at all, unlike the last row, which stores an
    // empty text. Both select nothing.
    QTest::newRow("no key") << std::optional<QString>() << QString() << true;
    QTest::newRow("the last cartridge") << std::optional(roms + u"/Tetris.gb"_s) << u"Tetris.gb"_s << true;
    QTest::newRow("far down a long list")
        << std::optional(roms + u"/zz 0199.gb"_s) << u"zz 0199.gb"_s << true;
    QTest::newRow("gone since") << std::optional(roms + u"/Tetris.gb"_s) << QString() << false;
    QTest::newRow("in another folder") << std::optional(roms + u"/saves/Tetris.gb"_s) << QString() << true;
    QTest::newRow("a name that differs in case")
        << std::optional(roms + u"/tetris.GB"_s) << QString() << true;
    QTest::newRow("a folder, no name") << std::optional(roms + u"/"_s) << QString() << true;
    QTest::newRow("empty") << std::optional(QString()) << QString() << true;
}

void TestFileMenus::lastFile()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, selected);
    QFETCH(bool, stillThere);
    // With the three files from init these make 203 entries, so "zz 0199.gb" is row 202, far below
    // the first view. Padding to four digits keeps the order of the names the same as that of the
    // numbers.
    for (int i = 0; i < 200; ++i)
        QVERIFY(
            WriteFile(Native(m_roms + u"/zz %1.gb"_s.arg(QString::number(i).rightJustified(4, u'0'))), "x"));
    if (!stillThere)
        QVERIFY(QFile::remove(Native(m_roms + u"/Tetris.gb"_s)));
    // A copy is filled in, with the test's folder in place of the placeholder. The key has to be
    // stored before the window opens, since the selection is made at start.
    if (stored)
        QVERIFY(WriteSetting(Keys::LastFile, Native(QString(*stored).replace(u"<roms>"_s, m_roms))));
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    QCOMPARE(form->File1->FileName(), selected);
    if (!selected.isEmpty()) {
        // In view, and Enter loads it: the button has the focus at start.
        const QRect place = form->File1->visualRect(form->File1->model()->index(form->File1->ListIndex(), 0));
        QVERIFY(form->File1->viewport()->rect().contains(place));
    }
    // The button has the focus in every row, whether or not a cartridge was selected.
    QCOMPARE(form->focusWidget(), form->Command1);
    // The start itself writes no such key.
    QCOMPARE(m_place->Settings().OpenStore()->contains(u"settings/LastFile"_s), stored.has_value());
    // A cartridge that cannot be selected again is passed over without a message, so no modal
    // window may be open.
    QVERIFY(!QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 0));
    form->close();
}

void TestFileMenus::launchKeepsLastFile_data()
{
    QTest::addColumn<bool>("cheat");
    QTest::addColumn<bool>("emulatorThere");
    QTest::newRow("plain launch") << false << true;
    QTest::newRow("with GameGenie codes") << true << true;
    QTest::newRow("no emulator: nothing started, nothing kept") << false << false;
}

void TestFileMenus::launchKeepsLastFile()
{
    QFETCH(bool, cheat);
    QFETCH(bool, emulatorThere);
    const QString emulator = Native(m_place->CanonicalPath() + u"/vgb"_s);
    QVERIFY(QDir().mkpath(emulator));
    std::optional<StandInProgram> vgb;
    if (emulatorThere)
        vgb.emplace(emulator, u"vgb.exe"_s);
    QVERIFY(WriteSetting(Keys::VgbFolder, emulator));
    QVERIFY(WriteSetting(Keys::Cheat, cheat ? u"1"_s : u"0"_s));
    const auto form = OpenWindow(m_roms);
    QVERIFY(form);
    QVERIFY(SelectFile(form->File1, u"Zelda DX.gb"_s));
    QList<SeenMessage> seen;
    if (cheat)
        OnNextModal([](QWidget *window) {
            QTest::mouseClick(qobject_cast<FrmCheat *>(window)->CmdGGCancel, Qt::LeftButton);
        });
    if (!emulatorThere)
        AnswerNextMessage(seen);
    // The click returns only after the windows that the launch opens are answered, so the handler
    // for the codes or the missing emulator's message is set up above it.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QVERIFY(AllModalsAnswered());
    if (cheat) {
        // Cancelled: nothing started, nothing kept. Then OK starts it.
        QVERIFY(!vgb->HasStarted());
        QVERIFY(!m_place->Settings().OpenStore()->contains(u"settings/LastFile"_s));
        // Each handler serves one modal window, so the second launch needs a new one.
        OnNextModal([](QWidget *window) {
            QTest::mouseClick(qobject_cast<FrmCheat *>(window)->CmdGGOK, Qt::LeftButton);
        });
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY(AllModalsAnswered());
    }
    if (emulatorThere) {
        // Waiting for the start proves that the emulator ran before the kept name is compared.
        vgb->WaitForStart();
        QCOMPARE(ReadSetting(Keys::LastFile), Native(m_roms + u"/Zelda DX.gb"_s));
    } else {
        QCOMPARE(seen.size(), 1);
        QVERIFY(!m_place->Settings().OpenStore()->contains(u"settings/LastFile"_s));
    }
    form->close();

    // The next start selects it again.
    if (emulatorThere) {
        // The settings belong to the test's place, which lasts until cleanup, so the second window
        // reads what the first one stored.
        const auto again = OpenWindow(m_roms);
        QVERIFY(again);
        QCOMPARE(again->File1->FileName(), u"Zelda DX.gb"_s);
        again->close();
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's output for
// it has to be included at the end, after the class is complete.
TARVELLO_TEST_MAIN(TestFileMenus)
#include "tst_file_menus.moc"
