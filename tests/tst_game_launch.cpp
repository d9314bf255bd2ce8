// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Both launches: the exact command-line texts, the arguments and working folder that a real
// started program receives, the GameGenie hand-off through "Shortname", and every message.

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include "core/game_launch.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::OnWindows;
using tarvello::test::RecordingUi;
using tarvello::test::StandInProgram;
using tarvello::test::StartRecord;
using tarvello::test::SystemPaths;
using tarvello::test::SystemShortPath;
using tarvello::test::TestPlace;

class TestGameLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commandTexts_data();
    void commandTexts();
    void plainLaunch_data();
    void plainLaunch();
    void cheatLaunch_data();
    void cheatLaunch();
    void shortnameExistsOnlyWhileCheatWindowIsShown_data();
    void shortnameExistsOnlyWhileCheatWindowIsShown();
    void launchMessages_data();
    void launchMessages();
    void vanishedCartridge();
    void failedStartInCheatLaunchIsReported();

private:
    // Asks the store whether the key is present at all, so a key left behind with an empty text
    // still counts as existing.
    bool storedShortnameExists() const;

    std::optional<TestPlace> m_place;
    // Its program lies in a folder inside m_place, so it must not outlive that place.
    std::unique_ptr<StandInProgram> m_vgb;
    QString m_emulatorFolder;
    QString m_romFolder;
};

void TestGameLaunch::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // In the system's own form, as the folder list and the settings dialog give them.
    m_emulatorFolder = QDir::toNativeSeparators(m_place->Path() + u"/VGB emulator"_s);
    // Both folder names hold a blank, so a path wrongly split at blanks shows up in the recorded
    // arguments.
    m_romFolder = QDir::toNativeSeparators(m_place->Path() + u"/My Roms"_s);
    QVERIFY(QDir().mkpath(m_emulatorFolder));
    QVERIFY(QDir().mkpath(m_romFolder));
    // The cartridge has to exist, because a missing file gives an empty Shortname, as
    // vanishedCartridge() shows.
    QVERIFY(tarvello::test::WriteFile(m_romFolder + u"/Mario Land.gb"_s, "GB"));
    m_vgb = std::make_unique<StandInProgram>(m_emulatorFolder, u"vgb.exe"_s);
    // Launches find vgb.exe through this setting; tests that need another folder overwrite it.
    QVERIFY(WriteSetting(Keys::VgbFolder, m_emulatorFolder));
}

void TestGameLaunch::cleanup()
{
    m_vgb.reset();
    m_place.reset();
}

bool TestGameLaunch::storedShortnameExists() const
{
    return m_place->Settings().OpenStore()->contains(u"settings/Shortname"_s);
}

void TestGameLaunch::commandTexts_data()
{
    QTest::addColumn<bool>("withCodes");
    QTest::addColumn<QString>("folder");
    // Rows with withCodes set need exactly three entries, since commandTexts() reads at(0) to
    // at(2). Plain rows may leave the list empty because that branch is then not evaluated.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("shortname");
    QTest::addColumn<QString>("text");

    const QString gb = u"/roms/MARIO.GB"_s;
    QTest::newRow("plain") << false << u"/vgb"_s << QStringList() << gb << u"/vgb/vgb.exe /roms/MARIO.GB"_s;
    QTest::newRow("plain, folder ends in separator")
        << false << u"/games/vgb/"_s << QStringList() << gb << u"/games/vgb/vgb.exe /roms/MARIO.GB"_s;
    // A separator is added only where the folder lacks one: "/" gives "/vgb.exe", not "//vgb.exe".
    QTest::newRow("plain, root folder")
        << false << u"/"_s << QStringList() << gb << u"/vgb.exe /roms/MARIO.GB"_s;
    // The blank after the program stays even when nothing follows it.
    QTest::newRow("plain, empty short name")
        << false << u"/vgb"_s << QStringList() << QString() << u"/vgb/vgb.exe "_s;
    // The blank after the program and the one before the cartridge both stay when no option stands
    // between them, unlike the single blank of the plain text.
    QTest::newRow("no codes: two blanks") << true << u"/vgb"_s << QStringList{QString(), QString(), QString()}
                                          << gb << u"/vgb/vgb.exe  /roms/MARIO.GB"_s;
    QTest::newRow("one code") << true << u"/vgb"_s << QStringList{u"AAA-BBB-CCC"_s, QString(), QString()}
                              << gb << u"/vgb/vgb.exe -cheat AAA-BBB-CCC /roms/MARIO.GB"_s;
    QTest::newRow("two codes") << true << u"/vgb/"_s << QStringList{u"A1"_s, u"B2"_s, QString()} << gb
                               << u"/vgb/vgb.exe -cheat A1 -cheat B2 /roms/MARIO.GB"_s;
    QTest::newRow("three codes") << true << u"/vgb"_s << QStringList{u"A1"_s, u"B2"_s, u"C3"_s} << gb
                                 << u"/vgb/vgb.exe -cheat A1 -cheat B2 -cheat C3 /roms/MARIO.GB"_s;
    // The first empty code ends the list. Here that is code 1, so B2 and C3 are both dropped and
    // the text equals the one without codes.
    QTest::newRow("codes 2 and 3 without 1") << true << u"/vgb"_s << QStringList{QString(), u"B2"_s, u"C3"_s}
                                             << gb << u"/vgb/vgb.exe  /roms/MARIO.GB"_s;
    QTest::newRow("codes 1 and 3 without 2") << true << u"/vgb"_s << QStringList{u"A1"_s, QString(), u"C3"_s}
                                             << gb << u"/vgb/vgb.exe -cheat A1 /roms/MARIO.GB"_s;
    // Codes are not trimmed: "-cheat " followed by " a b " gives two blanks before the a, and the
    // code's own last blank plus the joining one gives two after the b.
    QTest::newRow("codes as typed") << true << u"/vgb"_s << QStringList{u" a b "_s, u"x"_s, QString()} << gb
                                    << u"/vgb/vgb.exe -cheat  a b  -cheat x /roms/MARIO.GB"_s;
}

void TestGameLaunch::commandTexts()
{
    QFETCH(bool, withCodes);
    QFETCH(QString, folder);
    QFETCH(QStringList, codes);
    QFETCH(QString, shortname);
    QFETCH(QString, text);
    // The same rows with Windows' drive letters and "\" there.
    folder = SystemPaths(folder);
    shortname = SystemPaths(shortname);
    // Only the text is built and nothing is started, so the folders in the rows need not exist.
    const platform::CommandLine command =
        withCodes ? CheatLaunchCommand(folder, CheatOptions(codes.at(0), codes.at(1), codes.at(2)), shortname)
                  : PlainLaunchCommand(folder, shortname);
    QCOMPARE(command.text(), SystemPaths(text));
}

void TestGameLaunch::plainLaunch_data()
{
    QTest::addColumn<bool>("folderEndsInSeparator");
    QTest::addColumn<bool>("emulatorFolderEndsInSeparator");
    QTest::addColumn<std::optional<QString>>("cheat"); // none leaves the key unwritten
    QTest::addColumn<QString>("commandLine");          // <folder>: the emulator's, <cartridge>

    // On Windows the stand-in records its exact command line: its own path in quotes, as its
    // folder holds a blank, then the launch's text after it. Elsewhere it records none.
    const QString line = OnWindows ? u"\"<folder>\\vgb.exe\" <cartridge>"_s : QString();
    QTest::newRow("folders as they are") << false << false << std::optional<QString>() << line;
    QTest::newRow("file-list folder ends in separator") << true << false << std::optional(u"0"_s) << line;
    QTest::newRow("emulator folder ends in separator") << false << true << std::optional(u"0"_s) << line;
    QTest::newRow("Cheat empty") << false << false << std::optional(QString()) << line;
    // Cheat is compared as text, neither trimmed nor read as a number, so " 1" still takes the
    // plain launch.
    QTest::newRow("Cheat not exactly 1") << false << false << std::optional(u" 1"_s) << line;
    QTest::newRow("Cheat yes") << false << false << std::optional(u"yes"_s) << line;
}

void TestGameLaunch::plainLaunch()
{
    QFETCH(bool, folderEndsInSeparator);
    QFETCH(bool, emulatorFolderEndsInSeparator);
    QFETCH(std::optional<QString>, cheat);
    QFETCH(QString, commandLine);
    if (cheat)
        QVERIFY(WriteSetting(Keys::Cheat, *cheat));
    const QString separator = QDir::separator();
    const QString exeDir = m_emulatorFolder + (emulatorFolderEndsInSeparator ? separator : QString());
    // Replaces the value from init(). ExeDir is expected below exactly as stored, with its
    // trailing separator if it has one.
    QVERIFY(WriteSetting(Keys::VgbFolder, exeDir));

    RecordingUi ui;
    LaunchValues values;
    LaunchGame(ui, values, m_romFolder + (folderEndsInSeparator ? separator : QString()), u"Mario Land.gb"_s);

    // Holds one separator before the file name, whether or not the folder passed in already ended
    // in one.
    const QString cartridge = m_romFolder + separator + u"Mario Land.gb"_s;
    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(ui.cheatWindows, 0);
    QCOMPARE(values.ExeDir, exeDir);
    QCOMPARE(values.SelectedFile, cartridge);
    // The system's own 8.3 form on Windows, the path itself elsewhere.
    QCOMPARE(values.Shortname, SystemShortPath(cartridge));
    const StartRecord record = m_vgb->WaitForStart();
    // The temporary folder may be reached through a symbolic link, so the comparison uses the
    // resolved path.
    QCOMPARE(record.workingFolder, QDir(m_emulatorFolder).canonicalPath());
    // The path must arrive as one argument even where it keeps the blanks of "My Roms" and "Mario
    // Land.gb".
    QCOMPARE(record.arguments, QStringList{SystemShortPath(cartridge)});
    // Fills in this row's own copy. Off Windows the text is empty, so nothing is replaced and an
    // empty record is expected.
    commandLine.replace(u"<folder>"_s, m_emulatorFolder)
        .replace(u"<cartridge>"_s, SystemShortPath(cartridge));
    QCOMPARE(record.commandLine, commandLine);
}

void TestGameLaunch::cheatLaunch_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("arguments"); // before the cartridge path

    QTest::newRow("no codes") << QStringList{QString(), QString(), QString()} << QStringList();
    QTest::newRow("one code") << QStringList{u"00A-17B-C49"_s, QString(), QString()}
                              << QStringList{u"-cheat"_s, u"00A-17B-C49"_s};
    QTest::newRow("three codes") << QStringList{u"1"_s, u"2"_s, u"3"_s}
                                 << QStringList{u"-cheat"_s, u"1"_s,      u"-cheat"_s,
                                                u"2"_s,      u"-cheat"_s, u"3"_s};
    QTest::newRow("third code without second")
        << QStringList{u"1"_s, QString(), u"3"_s} << QStringList{u"-cheat"_s, u"1"_s};
    // Codes are split at blanks but not interpreted: "$(touch P)" arrives as "$(touch" and "P)".
    // "-cheat" precedes each code, not each piece.
    QTest::newRow("shell text stays text")
        << QStringList{u";rm -rf ~"_s, u"$(touch P)"_s, u"`touch Q`"_s}
        << QStringList{u"-cheat"_s,  u";rm"_s, u"-rf"_s,    u"~"_s,      u"-cheat"_s,
                       u"$(touch"_s, u"P)"_s,  u"-cheat"_s, u"`touch"_s, u"Q`"_s};
}

void TestGameLaunch::cheatLaunch()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, arguments);
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));

    RecordingUi ui;
    // Stands for typing the codes and pressing OK. No path is passed on here; the launch has to
    // get it from the stored Shortname.
    ui.whileCheatWindowShown = [&] { LaunchWithCheats(ui, codes.at(0), codes.at(1), codes.at(2)); };
    LaunchValues values;
    LaunchGame(ui, values, m_romFolder, u"Mario Land.gb"_s);

    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(ui.cheatWindows, 1);
    const StartRecord record = m_vgb->WaitForStart();
    QCOMPARE(record.workingFolder, QDir(m_emulatorFolder).canonicalPath());
    QCOMPARE(record.arguments, arguments + QStringList{SystemShortPath(m_romFolder + u"/Mario Land.gb"_s)});
    // Nothing but the emulator ran: no shell made these files.
    QVERIFY(!QFile::exists(m_emulatorFolder + u"/P)"_s));
    // A shell would have made its files in the working folder checked above, which is why they are
    // looked for in the emulator's folder.
    QVERIFY(!QFile::exists(m_emulatorFolder + u"/P"_s));
    QVERIFY(!QFile::exists(m_emulatorFolder + u"/Q"_s));
}

void TestGameLaunch::shortnameExistsOnlyWhileCheatWindowIsShown_data()
{
    QTest::addColumn<bool>("pressOK");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel or close box") << false;
}

void TestGameLaunch::shortnameExistsOnlyWhileCheatWindowIsShown()
{
    QFETCH(bool, pressOK);
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    // A leftover value must neither reach the window nor survive the launch.
    QVERIFY(WriteSetting(Keys::Shortname, u"/left/by/an/abnormal/end.gb"_s));

    RecordingUi ui;
    QString storedWhileShown;
    bool existedWhileShown = false;
    // Values are noted here and checked after LaunchGame() returns, because a failing QVERIFY in
    // here would leave only the lambda, not the test.
    ui.whileCheatWindowShown = [&] {
        existedWhileShown = storedShortnameExists();
        storedWhileShown = ReadSetting(Keys::Shortname);
        if (pressOK)
            LaunchWithCheats(ui, QString(), QString(), QString());
    };
    LaunchValues values;
    LaunchGame(ui, values, m_romFolder, u"Mario Land.gb"_s);

    QVERIFY(existedWhileShown);
    QCOMPARE(storedWhileShown, SystemShortPath(m_romFolder + u"/Mario Land.gb"_s));
    // The key itself must be gone, not just emptied, whichever way the window was closed.
    QVERIFY(!storedShortnameExists());
    QCOMPARE(ui.messages, QStringList());
    if (pressOK) {
        QCOMPARE(m_vgb->WaitForStart().arguments, QStringList{storedWhileShown});
    } else {
        // Give a wrongly started emulator the time to show itself.
        QTest::qWait(200);
        QVERIFY(!m_vgb->HasStarted());
    }
}

void TestGameLaunch::launchMessages_data()
{
    QTest::addColumn<std::optional<QString>>("vgbFolder"); // in the test's folder; none stores ""
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");

    // Both the file and the folder are wrong here, and the one message expected is about the file,
    // so that check has to come first.
    QTest::newRow("no file selected")
        << std::optional(u"no such folder"_s) << QString() << QString(Messages::PleaseSelectGame);
    QTest::newRow("emulator folder missing")
        << std::optional(u"no such folder"_s) << u"Mario Land.gb"_s << QString(Messages::LaunchInvalidPath);
    QTest::newRow("emulator folder empty text")
        << std::optional<QString>() << u"Mario Land.gb"_s << QString(Messages::LaunchInvalidPath);
    // "My Roms" exists but holds no vgb.exe, so the folder is accepted and only the start fails.
    QTest::newRow("vgb.exe missing") << std::optional(u"My Roms"_s) << u"Mario Land.gb"_s
                                     << u"Run-Time Error 53 -File not found"_s;
}

void TestGameLaunch::launchMessages()
{
    QFETCH(std::optional<QString>, vgbFolder);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QVERIFY(WriteSetting(Keys::VgbFolder, vgbFolder ? m_place->Path() + u'/' + *vgbFolder : QString()));
    const QString before = QDir::currentPath();

    // Both launches must give the same single message. The recorder and the values are made anew
    // in each round, so nothing carries over from the first.
    for (const QString &cheat : {u"0"_s, u"1"_s}) {
        QVERIFY(WriteSetting(Keys::Cheat, cheat));
        RecordingUi ui;
        ui.whileCheatWindowShown = [&] { LaunchWithCheats(ui, QString(), QString(), QString()); };
        LaunchValues values;
        LaunchGame(ui, values, m_romFolder, fileName);
        QCOMPARE(ui.messages, QStringList{message});
        if (fileName.isEmpty()) {
            // Nothing was even read: the current folder and the working values are untouched.
            QCOMPARE(QDir::currentPath(), before);
            QCOMPARE(values.ExeDir, QString());
            QCOMPARE(ui.cheatWindows, 0);
        }
        QVERIFY(!storedShortnameExists());
    }
    QVERIFY(!m_vgb->HasStarted());
}

void TestGameLaunch::vanishedCartridge()
{
    // The plain launch still starts the emulator, with nothing after the blank; the launch with
    // codes has no short name to give and says so.
    RecordingUi ui;
    LaunchValues values;
    // Cheat has not been written yet, so this is the plain launch.
    LaunchGame(ui, values, m_romFolder, u"Gone.gb"_s);
    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(values.Shortname, QString());
    QCOMPARE(PlainLaunchCommand(values.ExeDir, values.Shortname).text(),
             m_emulatorFolder + QDir::separator() + u"vgb.exe "_s);
    // The trailing blank must not turn into an empty argument.
    QCOMPARE(m_vgb->WaitForStart().arguments, QStringList());
    // Without this, the HasStarted() check at the end would still see the first start.
    m_vgb->ForgetStart();

    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    // Tells a callback that never ran apart from one that read an empty Shortname.
    QString storedWhileShown = u"<unset>"_s;
    ui.whileCheatWindowShown = [&] {
        storedWhileShown = ReadSetting(Keys::Shortname);
        LaunchWithCheats(ui, u"A1"_s, QString(), QString());
    };
    LaunchGame(ui, values, m_romFolder, u"Gone.gb"_s);
    QCOMPARE(storedWhileShown, QString());
    QCOMPARE(ui.messages, QStringList{QString(Messages::NoFilenameGiven)});
    QTest::qWait(200);
    QVERIFY(!m_vgb->HasStarted());
}

void TestGameLaunch::failedStartInCheatLaunchIsReported()
{
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    RecordingUi ui;
    ui.whileCheatWindowShown = [&] {
        // The program disappears only once the window is open, so the checks made before it have
        // passed and the start itself is what fails.
        QVERIFY(QFile::remove(m_vgb->Path()));
        LaunchWithCheats(ui, u"A1"_s, QString(), QString());
    };
    LaunchValues values;
    LaunchGame(ui, values, m_romFolder, u"Mario Land.gb"_s);
    QCOMPARE(ui.messages, QStringList{u"Run-Time Error 53 -File not found"_s});
    // A failed start must clear the key just as a successful one does.
    QVERIFY(!storedShortnameExists());
}

TARVELLO_TEST_GUILESS_MAIN(TestGameLaunch)
#include "tst_game_launch.moc"
