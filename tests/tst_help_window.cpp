// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Help window: which files it hands to the text viewer, from where, and what happens when
// there is no viewer to hand them to.

#include <memory>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "core/settings_store.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/help_window.h"
#include "windows/program_look.h"
#include "windows/settings_dialog.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensTheChosenFile_data();
    void opensTheChosenFile();
#ifndef Q_OS_WIN
    // Notepad opens every text file; only the desktop's xdg-open can find no program for one.
    void viewerThatFindsNoProgram();
#endif
    void usesTheStoredFolderNotTheTypedOne();
    void escDoesNothing();
    void noViewer_data();
    void noViewer();

private:
    /// Shows the Help window modally and lets the action use it; closes it with its close box
    /// when the action left it open, and says whether it was open.
    static bool RunHelp(const std::function<void(frmHelp &)> &action);

    std::optional<TestPlace> m_place;
    std::unique_ptr<StandInProgram> m_viewer;
    QByteArray m_oldPath;
    QByteArray m_oldSystemRoot;
};

namespace {

// The file the viewer was asked to show: its one argument, or on Windows all of Notepad's
// command line after "notepad.exe " (Notepad takes the rest whole, blanks included).
QString ShownFile(const StartRecord &record)
{
#ifdef Q_OS_WIN
    const QString program = u"notepad.exe "_s;
    if (record.commandLine.startsWith(program))
        return record.commandLine.mid(program.size());
    return u"<command line: "_s + record.commandLine + u'>';
#else
    if (record.arguments.size() == 1)
        return record.arguments.first();
    return u"<arguments: "_s + record.arguments.join(u'|') + u'>';
#endif
}

} // namespace

void TestHelpWindow::initTestCase()
{
    ApplyProgramLook();
    m_oldPath = qgetenv("PATH");
    m_oldSystemRoot = qgetenv("SystemRoot");
}

void TestHelpWindow::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // The viewer is replaced by a stand-in that records the file it was asked to show: the
    // desktop's (xdg-open, on the search path), or Notepad in the Windows folder.
#ifdef Q_OS_WIN
    m_viewer = std::make_unique<StandInProgram>(m_place->Path() + u"/system32"_s, u"notepad.exe"_s);
    qputenv("SystemRoot", QDir::toNativeSeparators(m_place->Path()).toLocal8Bit());
#else
    m_viewer = std::make_unique<StandInProgram>(m_place->Path(), u"xdg-open"_s);
    qputenv("PATH", QFile::encodeName(m_place->Path()) + ":/usr/bin:/bin");
#endif
}

void TestHelpWindow::cleanup()
{
    qputenv("PATH", m_oldPath);
#ifdef Q_OS_WIN
    qputenv("SystemRoot", m_oldSystemRoot);
#endif
    EndWindowTest();
    m_viewer.reset();
    m_place.reset();
}

bool TestHelpWindow::RunHelp(const std::function<void(frmHelp &)> &action)
{
    frmHelp help(nullptr);
    return RunModal(help, action);
}

void TestHelpWindow::opensTheChosenFile_data()
{
    QTest::addColumn<bool>("storeFolder");
    QTest::addColumn<QString>("vgbFolder"); // "<temp>" stands for a temporary folder
    QTest::addColumn<bool>("tarvelloButton");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("exists"); // the fixture makes the file, else it is missing
    QTest::addColumn<bool>("told");   // the window tells of the missing file

    // A file that is there goes to the viewer; one that is not is told, with the path looked for.
    // Notepad tells of a missing file itself, so on Windows it is started all the same.
    const bool missingTold = !OnWindows;

    // Each path in the system's own form: "C:" and "\" on Windows. The test program's folder
    // holds no Tarvello.txt, and no installed data folder lies beside it.
    const QString separator = QDir::separator();
    QTest::newRow("Tarvello.txt missing")
        << false << QString() << true << ProgramFolder() + separator + u"Tarvello.txt"_s << false
        << missingTold;
    QTest::newRow("vgb.txt in the program's folder by default")
        << false << QString() << false << ProgramFolder() + separator + u"vgb.txt"_s << false << missingTold;
    QTest::newRow("vgb.txt in the stored folder")
        << true << SystemPaths(u"<temp>/vgb dos"_s) << false << SystemPaths(u"<temp>/vgb dos/vgb.txt"_s)
        << true << false;
    QTest::newRow("vgb.txt missing from the stored folder")
        << true << SystemPaths(u"<temp>/vgb dos"_s) << false << SystemPaths(u"<temp>/vgb dos/vgb.txt"_s)
        << false << missingTold;
    QTest::newRow("vgb.txt in a folder ending in a separator")
        << true << SystemPaths(u"<temp>/vgb dos/"_s) << false << SystemPaths(u"<temp>/vgb dos/vgb.txt"_s)
        << true << false;
    QTest::newRow("vgb.txt in a root folder")
        << true << SystemPaths(u"/"_s) << false << SystemPaths(u"/vgb.txt"_s) << false << missingTold;
    QTest::newRow("vgb.txt with an emptied folder")
        << true << QString() << false << separator + u"vgb.txt"_s << false << missingTold;
}

void TestHelpWindow::opensTheChosenFile()
{
    QFETCH(bool, storeFolder);
    QFETCH(QString, vgbFolder);
    QFETCH(bool, tarvelloButton);
    QFETCH(QString, opened);
    QFETCH(bool, exists);
    QFETCH(bool, told);
    const QTemporaryDir temp;
    vgbFolder.replace(u"<temp>"_s, QDir::toNativeSeparators(temp.path()));
    opened.replace(u"<temp>"_s, QDir::toNativeSeparators(temp.path()));
    if (exists) {
        QVERIFY(QDir().mkpath(QFileInfo(opened).path()));
        QVERIFY(WriteFile(opened, "the emulator's documentation"));
    } else if (QFileInfo::exists(opened)) {
        QSKIP("this machine has the file that the row needs missing");
    }
    if (storeFolder)
        QVERIFY(WriteSetting(Keys::VgbFolder, vgbFolder).ok());

    QList<SeenMessage> seen;
    const bool leftOpen = RunHelp([&](frmHelp &help) {
        if (told)
            AnswerNextMessage(seen);
        QTest::mouseClick(tarvelloButton ? help.cmdtarvellotxt : help.cmdvgbtxt, Qt::LeftButton);
    });
    QVERIFY(leftOpen);
    if (!told) {
        QCOMPARE(ShownFile(m_viewer->WaitForStart()), opened);
        QCOMPARE(seen.size(), 0);
    } else {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, u"Tarvello"_s);
        QCOMPARE(seen[0].text, u"Run-Time Error 53 -File not found: "_s + opened);
        QVERIFY(!m_viewer->HasStarted());
    }
}

#ifndef Q_OS_WIN
void TestHelpWindow::viewerThatFindsNoProgram()
{
    // xdg-open ends with 3 when no program on the desktop opens the file, and says so only on
    // its error output: the window tells it, once the viewer has ended, and stays open.
    m_viewer = std::make_unique<StandInProgram>(m_place->Path(), u"xdg-open"_s, "exit 3\n");
    const QString folder = m_place->Path() + u"/vgb"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteFile(folder + u"/vgb.txt"_s, "the emulator's documentation"));
    QVERIFY(WriteSetting(Keys::VgbFolder, folder).ok());
    QList<SeenMessage> seen;
    const bool leftOpen = RunHelp([&](frmHelp &help) {
        AnswerNextMessage(seen);
        QTest::mouseClick(help.cmdvgbtxt, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 20000);
    });
    QVERIFY(leftOpen);
    QCOMPARE(seen[0].text, u"Run-Time Error 53 -File not found: no program opens text files (xdg-open)"_s);
}
#endif

void TestHelpWindow::usesTheStoredFolderNotTheTypedOne()
{
    const QTemporaryDir stored;
    const QString folder = QDir::toNativeSeparators(stored.path());
    QVERIFY(WriteFile(stored.path() + u"/vgb.txt"_s, "the emulator's documentation"));
    QVERIFY(WriteSetting(Keys::VgbFolder, folder).ok());
    frmOptions dialog(nullptr);
    OnNextModal([&](QWidget *) {
        dialog.SSTab1->SetTab(2);
        dialog.TxtExelocation->setText(SystemPaths(u"/typed/not/confirmed"_s));
        OnNextModal([](QWidget *window) {
            auto *help = qobject_cast<frmHelp *>(window);
            QVERIFY(help);
            QTest::mouseClick(help->cmdvgbtxt, Qt::LeftButton);
            help->close();
        });
        QTest::mouseClick(dialog.cmdHelp, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        dialog.close();
    });
    dialog.ShowModal();
    QCOMPARE(ShownFile(m_viewer->WaitForStart()), folder + QDir::separator() + u"vgb.txt"_s);
}

void TestHelpWindow::escDoesNothing()
{
    const bool leftOpen = RunHelp([](frmHelp &help) {
        QTest::keyClick(help.cmdtarvellotxt, Qt::Key_Escape);
        QVERIFY(help.isVisible());
    });
    QVERIFY(leftOpen);
    QVERIFY(!m_viewer->HasStarted());
}

void TestHelpWindow::noViewer_data()
{
    QTest::addColumn<QByteArray>("variable"); // where the viewer is looked for
    QTest::addColumn<QString>("viewer");

#ifdef Q_OS_WIN
    QTest::newRow("no Notepad in the Windows folder") << QByteArray("SystemRoot") << u"notepad.exe"_s;
#else
    QTest::newRow("no xdg-open on the search path") << QByteArray("PATH") << u"xdg-open"_s;
#endif
}

void TestHelpWindow::noViewer()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, viewer);
    // Nothing on the search path (no Notepad in the Windows folder) can show a file that is there.
    const QTemporaryDir vgb;
    QVERIFY(WriteFile(vgb.path() + u"/vgb.txt"_s, "the emulator's documentation"));
    QVERIFY(WriteSetting(Keys::VgbFolder, QDir::toNativeSeparators(vgb.path())).ok());
    const QTemporaryDir empty;
    qputenv(variable.constData(), QFile::encodeName(QDir::toNativeSeparators(empty.path())));
    QList<SeenMessage> seen;
    const bool leftOpen = RunHelp([&](frmHelp &help) {
        AnswerNextMessage(seen);
        QTest::mouseClick(help.cmdvgbtxt, Qt::LeftButton);
    });
    QVERIFY(leftOpen);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, u"Run-Time Error 53 -File not found: no text viewer ("_s + viewer + u')');
}

TARVELLO_TEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
