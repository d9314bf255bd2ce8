// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvello as a new user meets it, installed or unpacked: a copy of this test program is put into
// a folder laid out as an install (bin/ beside share/tarvello) or as an unpacked copy
// (Tarvello.txt beside it) and run there as a new user with an empty home. The first run's OK
// with the defaults, the Help window's Tarvello.txt and a cartridge from the command line then
// work in that place, as the program itself would see it.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "core/emulator_paths.h"
#include "core/settings_store.h"
#include "tests/support/modal_answers.h"
#include "tests/support/settings_dialog_driver.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"
#include "windows/settings_dialog.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

// Set in the copy's environment: the place the copy lies in, and the home it was given.
constexpr const char *PlaceVariable = "TARVELLO_TEST_PLACE";
constexpr const char *HomeVariable = "TARVELLO_TEST_HOME";

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void asANewUser_data();
    void asANewUser();

private:
    /// Runs in the copy: the whole first use, checked from inside.
    void FirstUseInCopy(const QString &place, const QString &home);
};

void TestInstalled::initTestCase()
{
    ApplyProgramLook();
}

void TestInstalled::cleanup()
{
    EndWindowTest();
}

void TestInstalled::asANewUser_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("installed") << u"installed"_s;
    QTest::newRow("unpacked copy") << u"copy"_s;
}

void TestInstalled::asANewUser()
{
    QFETCH(QString, place);
    if (qEnvironmentVariableIsSet(PlaceVariable))
        return FirstUseInCopy(qEnvironmentVariable(PlaceVariable), qEnvironmentVariable(HomeVariable));

    const QTemporaryDir root;
    const QString home = root.path() + u"/home/new user"_s;
    QVERIFY(QDir().mkpath(home));
    QString folder;
    if (place == u"installed"_s) {
        folder = root.path() + u"/prefix/bin"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(root.path() + u"/prefix/share/tarvello"_s));
        QVERIFY(WriteFile(root.path() + u"/prefix/share/tarvello/Tarvello.txt"_s, "installed description"));
    } else {
        folder = root.path() + u"/Tarvello 1.14"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFile(folder + u"/Tarvello.txt"_s, "description beside"));
    }
    const QString copy = folder + u"/tst_installed"_s;
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
    const QString bin = root.path() + u"/bin"_s;
    QVERIFY(QDir().mkpath(bin));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(PlaceVariable), place);
    environment.insert(QString::fromLatin1(HomeVariable), home);
    environment.insert(u"HOME"_s, home);
    environment.remove(u"XDG_DATA_HOME"_s);
    environment.remove(u"XDG_CONFIG_HOME"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The desktop's viewer is a stand-in that the copy reads back.
    environment.insert(u"PATH"_s, bin + u":/usr/bin:/bin"_s);
    const StandInProgram viewer(bin, u"xdg-open"_s);

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(copy, {u"asANewUser:"_s + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(run.waitForFinished(240000));
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestInstalled::asANewUser"), output.constData());
}

void TestInstalled::FirstUseInCopy(const QString &place, const QString &home)
{
    const bool installed = place == u"installed"_s;
    const QString program = ProgramFolder();
    QCOMPARE(ProgramIsInstalled(program), installed);
    const QString vgbFolder = installed ? home + u"/.local/share/tarvello"_s : program;
    const QString startFolder = installed ? home : program;
    const QString description = installed ? QDir::cleanPath(program + u"/../share/tarvello/Tarvello.txt"_s)
                                          : program + u"/Tarvello.txt"_s;
    const StandInProgram viewer(QFileInfo(QStandardPaths::findExecutable(u"xdg-open"_s)).path(),
                                u"xdg-open"_s);
    QVERIFY(!QFileInfo::exists(home + u"/.local"_s));

    // The first run: the greeting, then the settings with their defaults, Help, and OK.
    Form1 form;
    QList<SeenMessage> greeting;
    QList<SeenMessage> okMessages;
    AnswerNextMessage(greeting);
    OnNextModal([&](QWidget *window) {
        auto *settings = qobject_cast<frmOptions *>(window);
        QVERIFY(settings);
        QCOMPARE(settings->TxtExelocation->text(), vgbFolder);
        QCOMPARE(settings->TxtAlwaysdir->text(), startFolder);
        OnNextModal([](QWidget *help) {
            QTest::mouseClick(qobject_cast<frmHelp *>(help)->cmdtarvellotxt, Qt::LeftButton);
            help->close();
        });
        QTest::mouseClick(settings->cmdHelp, Qt::LeftButton);
        okMessages = PressOK(*settings);
        if (settings->isVisible()) // a failed OK: the failure is told below, not waited for
            settings->close();
    });
    form.ShowModeless();
    QCOMPARE(greeting.size(), 1);
    QCOMPARE(okMessages.size(), 0);
    QCOMPARE(ReadSetting(Keys::FirstTime), u"0"_s);
    QVERIFY(QFileInfo(vgbFolder + u"/VGB-DOS.CFG"_s).isFile());
    QCOMPARE(form.Dir1->Path(), startFolder);
    QCOMPARE(viewer.WaitForStart().arguments, QStringList{description});

    // The user puts the emulator into that folder and starts a cartridge from the command line.
    const StandInProgram vgb(vgbFolder, QString(EmulatorProgramName));
    QVERIFY(QDir().mkpath(home + u"/roms"_s));
    QVERIFY(WriteFile(home + u"/roms/Tetris.gb"_s, "cartridge"));
    form.OpenCartridge(home + u"/roms/Tetris.gb"_s);
    const StartRecord started = vgb.WaitForStart();
    QCOMPARE(started.arguments, QStringList{home + u"/roms/Tetris.gb"_s});
    QCOMPARE(started.workingFolder, QDir(vgbFolder).canonicalPath());
    form.close();
}

TARVELLO_TEST_MAIN(TestInstalled)
#include "tst_installed.moc"
