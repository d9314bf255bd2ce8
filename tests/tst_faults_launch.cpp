// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A vgb.exe that cannot be started: not executable, a folder, or no program this system can
// run. Each launch tells the user why, starts nothing, and the next launch with a working
// emulator starts it as usual.

#include <cerrno>
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/game_launch.h"
#include "core/settings_store.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;

namespace {

/// What stands where the emulator program should be.
enum class Fault { Folder, RandomBytes, EmptyFile, NoExecuteBit, MissingInterpreter };

// The system's own text for a program it cannot run.
QString SystemSaysCannotRun()
{
#ifdef Q_OS_WIN
    return SystemErrorText(ERROR_BAD_EXE_FORMAT, u"the program"_s);
#else
    return SystemErrorText(ENOEXEC);
#endif
}

const QString kCode = u"01A-B2C-D3E"_s;

/// Launches the cartridge as Command1_Click does, with or without the GameGenie window that
/// the "Cheat" setting asks for, and returns the messages the user saw.
QStringList Launch(const QString &cheat, const QString &romFolder)
{
    if (!WriteSetting(Keys::Cheat, cheat))
        return {u"<the setting could not be stored>"_s};
    RecordingUi ui;
    ui.whileCheatWindowShown = [&] { LaunchWithCheats(ui, kCode, QString(), QString()); };
    LaunchValues values;
    LaunchGame(ui, values, romFolder, u"Tetris.gb"_s);
    return ui.messages;
}

bool makeExecutable(const QString &path, bool executable)
{
    const QFile::Permissions run = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(path);
    return QFile::setPermissions(path, executable ? now | run : now & ~run);
}

} // namespace

class TestFaultsLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void programThatCannotRun_data();
    void programThatCannotRun();

private:
    std::optional<TestPlace> m_place;
    QString m_emulator;
    QString m_roms;
};

void TestFaultsLaunch::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // In the system's own form, as the folder list and the settings dialog give them.
    m_emulator = QDir::toNativeSeparators(m_place->Path() + u"/VGB"_s);
    m_roms = QDir::toNativeSeparators(m_place->Path() + u"/Roms"_s);
    QVERIFY(QDir().mkpath(m_emulator));
    QVERIFY(QDir().mkpath(m_roms));
    QVERIFY(WriteFile(m_roms + u"/Tetris.gb"_s, "GB"));
    QVERIFY(WriteSetting(Keys::VgbFolder, m_emulator));
}

void TestFaultsLaunch::cleanup()
{
    m_place.reset();
}

void TestFaultsLaunch::programThatCannotRun_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("a folder") << Fault::Folder << u"Run-Time Error 75 -Path/File access error"_s;
    // The program file is there, so the system's "not found" would mislead: it cannot run it.
    const QString cannotRun = u"Run-Time Error 75 -"_s + SystemSaysCannotRun();
    QTest::newRow("random bytes") << Fault::RandomBytes << cannotRun;
    QTest::newRow("empty file") << Fault::EmptyFile << cannotRun;
#ifndef Q_OS_WIN
    // Windows has no execute bit and no "#!" line.
    QTest::newRow("not executable") << Fault::NoExecuteBit << u"Run-Time Error 70 -Permission denied"_s;
    QTest::newRow("script with a missing interpreter") << Fault::MissingInterpreter << cannotRun;
#endif
}

void TestFaultsLaunch::programThatCannotRun()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    const QString program = m_emulator + QDir::separator() + u"vgb.exe"_s;
    const QString cartridge = SystemShortPath(m_roms + u"/Tetris.gb"_s);

    switch (fault) {
    case Fault::NoExecuteBit:
        QVERIFY(WriteFile(program, "#!/bin/sh\nexit 0\n"));
        QVERIFY(makeExecutable(program, false));
        break;
    case Fault::Folder:
        QVERIFY(QDir().mkpath(program));
        break;
    case Fault::RandomBytes: {
        QByteArray bytes = RandomBytes(88, 4096);
        bytes[0] = 'M'; // neither "#!" nor an ELF header
        QVERIFY(WriteFile(program, bytes));
        QVERIFY(makeExecutable(program, true));
        break;
    }
    case Fault::EmptyFile:
        QVERIFY(WriteFile(program, QByteArray()));
        QVERIFY(makeExecutable(program, true));
        break;
    case Fault::MissingInterpreter:
        QVERIFY(WriteFile(program, "#!/no/such/interpreter\nexit 0\n"));
        QVERIFY(makeExecutable(program, true));
        break;
    }

    // Both roads to a start: at once, and from the GameGenie window.
    for (const QString &cheat : {u"0"_s, u"1"_s}) {
        QCOMPARE(Launch(cheat, m_roms), QStringList{message});
        QCOMPARE(ReadSetting(Keys::Shortname), QString());
    }

    // The user puts a working emulator in its place, and Tarvello starts it.
    if (fault == Fault::Folder)
        QVERIFY(QDir(program).removeRecursively());
    else
        QVERIFY(QFile::remove(program));
    const StandInProgram vgb(m_emulator, u"vgb.exe"_s);
    for (const QString &cheat : {u"0"_s, u"1"_s}) {
        QCOMPARE(Launch(cheat, m_roms), QStringList());
        const StartRecord record = vgb.WaitForStart();
        QCOMPARE(record.workingFolder, QDir(m_emulator).canonicalPath());
        const QStringList options = cheat == u"1"_s ? QStringList{u"-cheat"_s, kCode} : QStringList();
        QCOMPARE(record.arguments, options + QStringList{cartridge});
        vgb.ForgetStart();
    }
}

TARVELLO_TEST_GUILESS_MAIN(TestFaultsLaunch)
#include "tst_faults_launch.moc"
