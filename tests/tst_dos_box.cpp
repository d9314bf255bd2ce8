// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A DOS vgb.exe run through DOSBox: which files are DOS programs; on Linux the DOS names against
// the real DOSBox's own listing, what DOS cannot be given, and whole launches and VGB-DOS.CFG
// through the real DOSBox with a small DOS program that the test writes itself; on Windows, how
// DOSBox for Windows names its version.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/emulator_config.h"
#include "core/game_launch.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/dosbox/dos_box.h"
#include "platform/dosbox/dos_paths.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

#ifndef Q_OS_WIN
#include <array>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::ReadFile;
using tarvello::test::TestPlace;
using tarvello::test::WriteFile;

namespace {

// Copies its command tail (PSP offset 80h: length, then the text) into TAIL.TXT in the current
// DOS folder. It writes TAIL.TMP and renames it last, so TAIL.TXT appears only whole.
const QByteArray kTailToFile = QByteArray("\xB4\x3C" // 0100 mov ah,3Ch       create the file named at DS:DX
                                          "\x31\xC9" // 0102 xor cx,cx        with no attributes
                                          "\xBA\x32\x01" // 0104 mov dx,0132h     "TAIL.TMP"
                                          "\xCD\x21"     // 0107 int 21h
                                          "\x72\x22"     // 0109 jc 012Dh         no file: end with code 1
                                          "\x89\xC3"     // 010B mov bx,ax        the file's handle
                                          "\xB4\x40"     // 010D mov ah,40h       write CX bytes from DS:DX
                                          "\x8A\x0E\x80\x00" // 010F mov cl,[0080h]   the tail's length
                                          "\x30\xED"         // 0113 xor ch,ch
                                          "\xBA\x81\x00"     // 0115 mov dx,0081h     the tail itself
                                          "\xCD\x21"         // 0118 int 21h
                                          "\xB4\x3E"         // 011A mov ah,3Eh       close the handle in BX
                                          "\xCD\x21"         // 011C int 21h
                                          "\xB4\x56"         // 011E mov ah,56h       rename DS:DX to ES:DI
                                          "\xBA\x32\x01"     // 0120 mov dx,0132h     "TAIL.TMP"
                                          "\xBF\x3B\x01"     // 0123 mov di,013Bh     "TAIL.TXT"
                                          "\xCD\x21"         // 0126 int 21h
                                          "\xB8\x00\x4C"     // 0128 mov ax,4C00h     end with code 0
                                          "\xCD\x21"         // 012B int 21h
                                          "\xB8\x01\x4C"     // 012D mov ax,4C01h     end with code 1
                                          "\xCD\x21"         // 0130 int 21h
                                          "TAIL.TMP\0"       // 0132
                                          "TAIL.TXT\0",      // 013B
                                          68);

// The same code as an .EXE, as vgb.exe is: a 32-byte MZ header that loads it the way a .COM is
// loaded (CS = SS = the PSP's segment, IP = 0100h), and no PE header behind it.
QByteArray dosExe(const QByteArray &comCode)
{
    const auto word = [](int value) { return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF); };
    const int size = 32 + int(comCode.size());
    QByteArray header = "MZ";
    header += word(size % 512); // bytes in the last 512-byte page
    header += word(1);          // pages in the file
    header += word(0);          // relocations
    header += word(2);          // header size in paragraphs
    header += word(0x1000);     // least extra memory: a whole 64 KiB segment
    header += word(0xFFFF);     // most extra memory
    header += word(0xFFF0);     // SS, relative to the image: the PSP's segment
    header += word(0xFFFE);     // SP, the top of that segment
    header += word(0);          // checksum
    header += word(0x0100);     // IP
    header += word(0xFFF0);     // CS, relative to the image: the PSP's segment
    header += word(0x001C);     // where the (empty) relocation table would start
    header += word(0);          // overlay
    header += QByteArray(4, '\0');
    return header + comCode;
}

#ifndef Q_OS_WIN
bool dosBoxInstalled()
{
    return !QStandardPaths::findExecutable(u"dosbox"_s).isEmpty();
}

// Runs the DOS lines in the real DOSBox, headless, with the host folders mounted as C:, D:, ...
// (or after the mount lines given), and waits for it to end.
bool runDosBox(const QStringList &folders, const QStringList &lines, QStringList arguments = {})
{
    if (arguments.isEmpty()) {
        arguments << u"-noautoexec"_s;
        for (qsizetype i = 0; i < folders.size(); ++i)
            arguments << u"-c"_s << u"mount "_s + QChar(char16_t(u'c' + i)) + u" \""_s + folders.at(i) + u'"';
        arguments << u"-c"_s << u"c:"_s;
    }
    for (const QString &line : lines)
        arguments << u"-c"_s << line;
    arguments << u"-c"_s << u"exit"_s;
    QProcess dosBox;
    dosBox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dosBox.start(u"dosbox"_s, arguments);
    return dosBox.waitForFinished(120000) && dosBox.exitStatus() == QProcess::NormalExit &&
           dosBox.exitCode() == 0;
}

// The files of a DOSBox "dir" listing, by DOS name, with the sizes of the files it opens by
// them (a name listed twice shows one file's size twice). The columns are bytes: name 0-7,
// extension 9-11, then the size.
QMap<QByteArray, QList<qint64>> filesOfDirListing(const QByteArray &listing)
{
    QMap<QByteArray, QList<qint64>> files;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.size() < 13 || line.contains("<DIR>") || !line.contains('-'))
            continue;
        const QByteArray name = line.left(8).trimmed();
        const QByteArray extension = line.mid(9, 3).trimmed();
        bool isNumber = false;
        const qint64 size = line.mid(12).trimmed().split(' ').value(0).replace(",", "").toLongLong(&isNumber);
        if (isNumber)
            files[extension.isEmpty() ? name : name + '.' + extension] << size;
    }
    return files;
}

// The capabilities of this thread, which threads it starts take over.
using CapabilitySet = std::array<__user_cap_data_struct, 2>;

void restoreCapabilities(CapabilitySet set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    (void)::syscall(SYS_capset, &header, set.data());
}

// Takes from this thread the powers to read and search any folder (which root has), for as long
// as it is not given them back; the capabilities before, or nothing when none could be taken.
std::optional<CapabilitySet> dropFolderReadingPower()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    CapabilitySet before{};
    if (::syscall(SYS_capget, &header, before.data()) != 0)
        return std::nullopt;
    CapabilitySet without = before;
    without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header, without.data()) != 0)
        return std::nullopt;
    return before;
}

// The DOS name DOSBox gives the existing file in its folder, which a launch mounts as a drive.
QString dosNameOf(const QString &file)
{
    const QString folder = QFileInfo(file).path();
    const platform::Result<QString> dosPath = platform::dos::pathOn(platform::dos::Drives(folder), file);
    return dosPath ? dosPath.value().mid(3) : u"<no answer>"_s;
}
#endif

} // namespace

// What Debian 12's DOSBox answers to --version (the first lines).
const QByteArray kDosBox074 =
    "\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\n\nDOSBox is written by the DOSBox Team";

class TestDosBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dosPrograms_data();
    void dosPrograms();
#ifndef Q_OS_WIN
    // The real DOSBox, stand-in dosboxes that are shell scripts, and names that are bytes; the
    // launches through DOSBox on Windows are tst_windows's.
    void shortNamesAreDosBoxsOwn();
    void dosBoxIsStartedWithTheArgumentsApart_data();
    void dosBoxIsStartedWithTheArgumentsApart();
    void launchThroughDosBox_data();
    void launchThroughDosBox();
    void comFileRunsInDosBox();
    void whatDosCannotBeGiven_data();
    void whatDosCannotBeGiven();
    void emulatorFolderDosCannotReach_data();
    void emulatorFolderDosCannotReach();
    void nameDosBoxGivesTwice();
    void otherDosBoxVersions_data();
    void otherDosBoxVersions();
    void versionAskedOncePerProgram();
    void missingDosBox();
    void namesThatAreNotUtf8();
    void backgroundLineInDosMode();
    void launchMountsWhatTheEmulatorNeeds_data();
    void launchMountsWhatTheEmulatorNeeds();
    void foldersAboveAreNotRead();
#else
    // DOSBox for Windows names its version in a version resource, or in a stdout.txt.
    void dosBoxVersionOnWindows_data();
    void dosBoxVersionOnWindows();
    void dosBoxVersionReadOnceOnWindows();
#endif

private:
    QStringList launch(bool cheat, const QStringList &codes = {},
                       const QString &cartridge = u"Mario Land.gb"_s);
    [[nodiscard]] bool useStandInDosBox(const QByteArray &versionText = kDosBox074);

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldPath;
    std::optional<TestPlace> m_place;
    std::unique_ptr<tarvello::test::StandInProgram> m_standInDosBox;
    QString m_emulatorFolder; // holds vgb.exe, the DOS program above
    QString m_romFolder;      // holds "Mario Land.gb"
    QString m_cartridgeDos;   // what DOS calls that cartridge: its folder is drive D:
};

void TestDosBox::initTestCase()
{
    // DOSBox writes its own configuration under HOME; keep it out of the real user's.
    m_oldHome = qgetenv("HOME");
    m_oldPath = qgetenv("PATH");
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestDosBox::cleanupTestCase()
{
    qputenv("HOME", m_oldHome);
}

void TestDosBox::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());

    m_emulatorFolder = m_place->Path() + u"/VGB emulator"_s;
    m_romFolder = m_place->Path() + u"/My Roms"_s;
    QVERIFY(QDir().mkpath(m_emulatorFolder));
    QVERIFY(QDir().mkpath(m_romFolder));
    QVERIFY(WriteFile(m_emulatorFolder + u"/vgb.exe"_s, dosExe(kTailToFile)));
    QVERIFY(WriteFile(m_romFolder + u"/Mario Land.gb"_s, "GB"));
    m_cartridgeDos = u"D:\\MARIOL~1.GB"_s;
    QVERIFY(WriteSetting(Keys::VgbFolder, m_emulatorFolder));
}

void TestDosBox::cleanup()
{
    qputenv("PATH", m_oldPath);
    m_standInDosBox.reset();
    m_place.reset();
}

// Loads the cartridge of "My Roms", pressing OK in the GameGenie window with the codes given;
// returns the messages shown.
QStringList TestDosBox::launch(bool cheat, const QStringList &codes, const QString &cartridge)
{
    if (!WriteSetting(Keys::Cheat, cheat ? u"1"_s : u"0"_s))
        return {u"<Cheat not stored>"_s};
    tarvello::test::RecordingUi ui;
    ui.whileCheatWindowShown = [&] { LaunchWithCheats(ui, codes.value(0), codes.value(1), codes.value(2)); };
    LaunchValues values;
    LaunchGame(ui, values, m_romFolder, cartridge);
    return ui.messages;
}

// A "dosbox" that only records how it was started, first on the PATH. Asked for its version, it
// prints the text and notes the question in "dosbox.asked". False when its folder cannot be made.
bool TestDosBox::useStandInDosBox(const QByteArray &versionText)
{
    const QString folder = m_place->Path() + u"/stand-in"_s;
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray prelude = "if [ \"$1\" = --version ]; then echo asked >> '" + QFile::encodeName(folder) +
                               "/dosbox.asked'; printf '%s\\n' '" + versionText + "'; exit 0; fi\n";
    m_standInDosBox = std::make_unique<tarvello::test::StandInProgram>(folder, u"dosbox"_s, prelude);
    qputenv("PATH", QFile::encodeName(folder) + ':' + m_oldPath);
    return true;
}

#ifndef Q_OS_WIN
void TestDosBox::namesThatAreNotUtf8()
{
    // A Latin-1 name beside a real name with the replacement character that a lossy reading of
    // it gives: each has a DOS name of its own bytes, which DOS cannot be given.
    QVERIFY(useStandInDosBox());
    const QByteArray folder = QFile::encodeName(m_romFolder);
    const QByteArray latin1 = folder + "/Pok\xe9mon.gb";
    const QByteArray replacement = folder + "/Pok\xef\xbf\xbdmon.gb";
    QVERIFY(WriteFile(platform::textOfName(latin1), "GB"));
    QVERIFY(WriteFile(platform::textOfName(replacement), "GB"));
    QCOMPARE(platform::systemName(dosNameOf(platform::textOfName(latin1))), QByteArray("POK\xe9MON.GB"));
    QCOMPARE(dosNameOf(platform::textOfName(replacement)), u"POK\ufffd~1.GB"_s);

    const QStringList messages = launch(false, {}, platform::textOfName("Pok\xe9mon.gb"));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(u"D:\\POKéMON.GB: \"POKéMON.GB\" is not a DOS name"_s),
             qPrintable(messages[0]));
    QVERIFY(!m_standInDosBox->HasStarted());
}
#endif

#ifndef Q_OS_WIN
void TestDosBox::shortNamesAreDosBoxsOwn()
{
    QVERIFY2(dosBoxInstalled(), "dosbox is not installed; scripts/test.sh installs it");
    // Colliding long names, each file of its own size so that DOSBox's listing tells them apart.
    const QString folder = m_place->Path() + u"/Colliding Names"_s;
    QVERIFY(QDir().mkpath(folder));
    QStringList hostNames{u"Mario Land.gb"_s,
                          u"Mario Land 2.gb"_s,
                          u"MarioLand3.gb"_s,
                          u"mario.gb"_s,
                          u"MARIO.GB"_s,
                          u"Mario Land.sav"_s,
                          u"MARIOL~1.GB"_s,
                          u"a.tar.gz"_s,
                          u"x.b.c"_s,
                          u".hidden"_s,
                          u"semi;colon.gb"_s,
                          u"Pokémon Gold.gb"_s,
                          u"Zelda's DX (E).gb"_s,
                          u"readme."_s,
                          u"short.gb"_s,
                          u"a b.gb"_s,
                          u"a b c"_s,
                          u"~a b"_s,
                          u"zz z.gb"_s};
    // Past ~9 and ~99 (five, then four characters kept), with other stems between those names.
    for (int i = 1; i <= 120; ++i)
        hostNames << u"Collide Name %1.gb"_s.arg(i);
    for (int i = 1; i <= 14; ++i)
        hostNames << u"Super Mario %1.gb"_s.arg(i);
    hostNames << u"Super Tennis.gb"_s << u"Super Tennis 2.gb"_s << u"SuperZ 1.gb"_s;
    for (qsizetype i = 0; i < hostNames.size(); ++i)
        QVERIFY(WriteFile(folder + u'/' + hostNames.at(i), QByteArray(i + 1, 'x')));
    // Every entry of the folder counts, so the names are only known once all are there.
    QMap<QByteArray, QList<qint64>> expected;
    for (qsizetype i = 0; i < hostNames.size(); ++i) {
        expected[QFile::encodeName(dosNameOf(folder + u'/' + hostNames.at(i)))] << i + 1;
    }

    // The folder as a launch mounts it, its listing written to another drive.
    QVERIFY(runDosBox({folder, m_place->Path()}, {u"dir C:\\ > D:\\DIR.TXT"_s}));
    // DOSBox's search can give one name to several entries (which of them depends on the
    // listing order); it lists the name once for each, all with the size of the one it opens.
    const QMap<QByteArray, QList<qint64>> listed =
        filesOfDirListing(ReadFile(m_place->Path() + u"/DIR.TXT"_s));
    QCOMPARE(listed.keys(), expected.keys());
    for (auto given = expected.cbegin(); given != expected.cend(); ++given) {
        const QList<qint64> shown = listed.value(given.key());
        QCOMPARE(shown.size(), given->size());
        if (given->size() == 1)
            QCOMPARE(shown, *given);
        else
            QVERIFY2(given->contains(shown.first()) && shown.count(shown.first()) == shown.size(),
                     given.key());
    }
}

#endif

void TestDosBox::dosPrograms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // "<folder>" makes a folder, "<none>" nothing
    QTest::addColumn<bool>("dos");

    QByteArray windows =
        "MZ" + QByteArray(0x3A, '\0') + QByteArray("\x40\0\0\0", 4) + "PE\0\0" + QByteArray(60, '\0');
    QByteArray pastTheEnd = dosExe(kTailToFile);
    pastTheEnd.replace(0x3C, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QTest::newRow("DOS program") << u"vgb.exe"_s << dosExe(kTailToFile) << true;
    QTest::newRow("header leads past the end") << u"vgb.exe"_s << pastTheEnd << true;
    QTest::newRow("shorter than a new header") << u"vgb.exe"_s << QByteArray("MZ") << true;
    QTest::newRow("Windows program") << u"vgb.exe"_s << windows << false;
    QTest::newRow(".COM file") << u"TAIL.COM"_s << kTailToFile << true;
    QTest::newRow(".com file") << u"tail.com"_s << kTailToFile << true;
    QTest::newRow(".COM code without the name") << u"vgb.exe"_s << kTailToFile << false;
    QTest::newRow("Linux program") << u"vgb.exe"_s
                                   << QByteArray("\x7F"
                                                 "ELF\x02\x01\x01")
                                   << false;
    QTest::newRow("script") << u"vgb.exe"_s << QByteArray("#!/bin/sh\nMZ\n") << false;
    QTest::newRow("empty file") << u"vgb.exe"_s << QByteArray() << false;
    QTest::newRow("missing file") << u"vgb.exe"_s << QByteArray("<none>") << false;
    QTest::newRow("folder named .com") << u"x.com"_s << QByteArray("<folder>") << false;
}

void TestDosBox::dosPrograms()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, dos);
    const QString path = m_place->Path() + u"/kind/"_s + name;
    QVERIFY(QDir().mkpath(m_place->Path() + u"/kind"_s));
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (content != "<none>")
        QVERIFY(WriteFile(path, content));
    QCOMPARE(platform::dos::isDosProgram(path), dos);
    QCOMPARE(platform::programKind(path), dos ? platform::ProgramKind::Dos : platform::ProgramKind::Native);
}

#ifndef Q_OS_WIN
void TestDosBox::dosBoxIsStartedWithTheArgumentsApart_data()
{
    QTest::addColumn<bool>("cheat");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("tail");

    QTest::newRow("plain") << false << QStringList() << u" "_s;
    QTest::newRow("codes, with DOS variables that stay text")
        << true << QStringList{u"00A-17B-C49"_s, u"%PATH%"_s, u"$(touch P)"_s}
        << u" -cheat 00A-17B-C49 -cheat %%PATH%% -cheat $(touch P) "_s;
}

void TestDosBox::dosBoxIsStartedWithTheArgumentsApart()
{
    QFETCH(bool, cheat);
    QFETCH(QStringList, codes);
    QFETCH(QString, tail);
    QVERIFY(useStandInDosBox());

    QCOMPARE(launch(cheat, codes), QStringList());
    const tarvello::test::StartRecord record = m_standInDosBox->WaitForStart();
    QCOMPARE(record.workingFolder, QDir(m_emulatorFolder).canonicalPath());
    // Only the emulator's folder and the cartridge's are mounted, never "/".
    QCOMPARE(record.arguments,
             (QStringList{u"-noautoexec"_s, u"-c"_s, u"mount c \""_s + m_emulatorFolder + u'"', u"-c"_s,
                          u"mount d \""_s + m_romFolder + u'"', u"-c"_s, u"c:"_s, u"-c"_s, u"cd \\"_s,
                          u"-c"_s, u"C:\\VGB.EXE"_s + tail + m_cartridgeDos, u"-c"_s, u"exit"_s}));
    QVERIFY(!QFile::exists(m_emulatorFolder + u"/P"_s));
}

void TestDosBox::launchThroughDosBox_data()
{
    QTest::addColumn<bool>("cheat");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("options"); // what the tail holds before the cartridge's DOS path

    QTest::newRow("plain") << false << QStringList() << u" "_s;
    QTest::newRow("GameGenie, no codes: two blanks")
        << true << QStringList{QString(), QString(), QString()} << u"  "_s;
    QTest::newRow("three codes") << true << QStringList{u"00A-17B-C49"_s, u"0A1-B2C-D3E"_s, u"FFF-FFF-FFF"_s}
                                 << u" -cheat 00A-17B-C49 -cheat 0A1-B2C-D3E -cheat FFF-FFF-FFF "_s;
    QTest::newRow("percent and quotes as typed")
        << true << QStringList{u"50%"_s, u"\"x\""_s, QString()} << u" -cheat 50% -cheat \"x\" "_s;
}

void TestDosBox::launchThroughDosBox()
{
    QFETCH(bool, cheat);
    QFETCH(QStringList, codes);
    QFETCH(QString, options);
    QVERIFY2(dosBoxInstalled(), "dosbox is not installed; scripts/test.sh installs it");

    QCOMPARE(launch(cheat, codes), QStringList());
    // The program wrote its tail in its current folder: DOSBox was in the emulator's folder.
    const QString tail = m_emulatorFolder + u"/TAIL.TXT"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tail), 120000);
    QCOMPARE(ReadFile(tail), (options + m_cartridgeDos).toLatin1());
}

void TestDosBox::comFileRunsInDosBox()
{
    QVERIFY2(dosBoxInstalled(), "dosbox is not installed; scripts/test.sh installs it");
    const QString program = m_place->Path() + u"/TAIL.COM"_s;
    QVERIFY(WriteFile(program, kTailToFile));
    // The cartridge's folder, which is also the current one, is mounted once, as D:.
    const QString cartridge = platform::shortPath(m_romFolder + u"/Mario Land.gb"_s,
                                                  platform::ProgramKind::Dos, m_place->Path(), QString());
    QCOMPARE(cartridge, u"D:\\MARIOL~1.GB"_s);
    QVERIFY(platform::changeDirectory(m_romFolder));
    QVERIFY(platform::startProgram({program, {u"-x"_s, cartridge}}));
    const QString tail = m_romFolder + u"/TAIL.TXT"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tail), 120000);
    QCOMPARE(ReadFile(tail), (u" -x "_s + cartridge).toLatin1());
}

void TestDosBox::whatDosCannotBeGiven_data()
{
    QTest::addColumn<QString>("cartridge"); // in "My Roms", or a path below the root
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("problem"); // empty: the launch starts DOSBox

    // The tail is " -cheat " + code + " " + the cartridge's DOS path.
    const qsizetype roomFor126 = 126 - 9 - (QString(u"D:\\MARIOL~1.GB"_s).size());
    QTest::newRow("command tail of 126")
        << u"Mario Land.gb"_s << QStringList{QString(roomFor126, u'A')} << QString();
    QTest::newRow("command tail of 127")
        << u"Mario Land.gb"_s << QStringList{QString(roomFor126 + 1, u'A')}
        << u"holds 127 characters after the program; DOS takes at most 126"_s;
    QTest::newRow("redirection in a code") << u"Mario Land.gb"_s << QStringList{u"a>b"_s}
                                           << u"DOS cannot pass the character > to a program: -cheat a>b"_s;
    QTest::newRow("pipe in a code") << u"Mario Land.gb"_s << QStringList{u"a|b"_s} << u"character |"_s;
    QTest::newRow("a name DOS cannot hold") << u"semi;colon.gb"_s << QStringList() << u"is not a DOS name"_s;
    QTest::newRow("a name beyond ASCII") << u"Pokémon Gold.gb"_s << QStringList() << u"is not a DOS name"_s;
    QTest::newRow("a device name") << u"con.gb"_s << QStringList() << u"\"CON.GB\" names a DOS device"_s;
    // The cartridge's folder is a drive of its own: however deep it lies, the DOS path is short.
    QTest::newRow("a folder deeper than a DOS path holds")
        << u"deep/deeper/deepest/and deeper still/and then some more/one more/and another/Mario Land.gb"_s
        << QStringList() << QString();
    QTest::newRow("a folder whose name DOS does not allow")
        << u"semi;colon/Mario Land.gb"_s << QStringList() << QString();
    QTest::newRow("a folder DOSBox cannot mount: a double quote")
        << u"say \"cheese\"/Mario Land.gb"_s << QStringList() << u"its path holds the character \""_s;
    QTest::newRow("a folder DOSBox cannot mount: a redirection")
        << u"this>that/Mario Land.gb"_s << QStringList() << u"its path holds the character >"_s;
}

void TestDosBox::whatDosCannotBeGiven()
{
    QFETCH(QString, cartridge);
    QFETCH(QStringList, codes);
    QFETCH(QString, problem);
    QVERIFY(useStandInDosBox());
    QVERIFY(QDir().mkpath(QFileInfo(m_romFolder + u'/' + cartridge).path()));
    QVERIFY(WriteFile(m_romFolder + u'/' + cartridge, "GB"));

    const QStringList messages = launch(true, codes, cartridge);
    if (problem.isEmpty()) {
        QCOMPARE(messages, QStringList());
        const QStringList arguments = m_standInDosBox->WaitForStart().arguments;
        QCOMPARE(arguments.value(arguments.size() - 1), u"exit"_s);
        QVERIFY2(arguments.value(arguments.size() - 3).endsWith(u" D:\\MARIOL~1.GB"_s),
                 qPrintable(arguments.join(u'|')));
        return;
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(u"Run-Time Error 75 -"_s), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(problem), qPrintable(messages.first()));
    QTest::qWait(200);
    QVERIFY(!m_standInDosBox->HasStarted());
}

void TestDosBox::emulatorFolderDosCannotReach_data()
{
    QTest::addColumn<QString>("name");    // of the emulator's folder
    QTest::addColumn<QString>("refused"); // the character in the message; empty: it starts

    // The folder is drive C: itself, so its name need not be one DOS allows.
    QTest::newRow("a name DOS does not allow") << u"emu;1"_s << QString();
    QTest::newRow("a name beyond ASCII") << u"Émulateur"_s << QString();
    QTest::newRow("a double quote, which the mount command cannot take") << u"emu\"1"_s << u"\""_s;
    QTest::newRow("a pipe, which DOSBox takes as a redirection") << u"emu|1"_s << u"|"_s;
}

void TestDosBox::emulatorFolderDosCannotReach()
{
    QFETCH(QString, name);
    QFETCH(QString, refused);
    QVERIFY(useStandInDosBox());
    const QString folder = m_place->Path() + u'/' + name;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteFile(folder + u"/vgb.exe"_s, dosExe(kTailToFile)));
    QVERIFY(WriteSetting(Keys::VgbFolder, folder));
    if (refused.isEmpty()) {
        QCOMPARE(launch(false), QStringList());
        const QStringList arguments = m_standInDosBox->WaitForStart().arguments;
        QCOMPARE(arguments.value(2), u"mount c "_s + folder);
        QCOMPARE(arguments.value(10), u"C:\\VGB.EXE "_s + m_cartridgeDos);
        return;
    }
    QCOMPARE(launch(false), QStringList{u"Run-Time Error 75 -DOSBox cannot mount "_s + folder +
                                        u" as a drive: its path holds the character "_s + refused});
    QTest::qWait(200);
    QVERIFY(!m_standInDosBox->HasStarted());
}

void TestDosBox::nameDosBoxGivesTwice()
{
    QVERIFY(useStandInDosBox());
    // In each family, "GAMEJZ~1" sorts between "GAMEJA~9" and "GAMEJ~10", where DOSBox's search
    // may stop short and give "GAMEJ~10" again: in practically every listing order some name is.
    for (int family = 0; family < 12; ++family) {
        for (int i = 1; i <= 15; ++i)
            QVERIFY(WriteFile(m_romFolder + u"/Game%1a %2.gb"_s.arg(family).arg(i), "GB"));
        QVERIFY(WriteFile(m_romFolder + u"/Game%1z 1.gb"_s.arg(family), "GB"));
    }
    QMap<QString, QStringList> named;
    for (const QString &cartridge : QDir(m_romFolder).entryList(QDir::Files))
        named[dosNameOf(m_romFolder + u'/' + cartridge)] << cartridge;
    QString shared;
    QString alone;
    for (auto name = named.cbegin(); name != named.cend(); ++name)
        (name->size() > 1 ? shared : alone) = name.key();
    if (shared.isEmpty())
        QSKIP("this file system lists the 192 names in one of the rare orders that give no name twice");

    const QString cartridge = named.value(shared).first();
    const QStringList messages = launch(false, {}, cartridge);
    QCOMPARE(messages,
             QStringList{u"Run-Time Error 75 -DOSBox gives the DOS name "_s + shared +
                         u" to %1 entries of "_s.arg(named.value(shared).size()) +
                         QDir(m_romFolder).canonicalPath() + u" and opens only one of them by it"_s});
    QTest::qWait(200);
    QVERIFY(!m_standInDosBox->HasStarted());
    // A name of its own starts as before.
    QCOMPARE(launch(false, {}, named.value(alone).first()), QStringList());
    QCOMPARE(m_standInDosBox->WaitForStart().arguments.value(10), u"C:\\VGB.EXE D:\\"_s + alone);
}

void TestDosBox::otherDosBoxVersions_data()
{
    QTest::addColumn<QByteArray>("versionText"); // what the stand-in answers to --version
    QTest::addColumn<QStringList>("others");     // more files beside "Mario Land.gb"
    QTest::addColumn<QString>("cartridge");
    QTest::addColumn<QString>("version"); // in the message; empty: the launch starts

    const QStringList none;
    const QStringList twoMarios{u"Mario Land 2.gb"_s};
    QTest::newRow("0.74-3, ~2") << kDosBox074 << twoMarios << u"Mario Land 2.gb"_s << QString();
    QTest::newRow("0.74-2, ~2") << QByteArray("DOSBox version 0.74-2, copyright 2002-2018 DOSBox Team.")
                                << twoMarios << u"Mario Land 2.gb"_s << QString();
    QTest::newRow("0.74, ~2") << QByteArray("DOSBox version 0.74, copyright 2002-2010 DOSBox Team.")
                              << twoMarios << u"Mario Land.gb"_s << QString();
    const QByteArray later = "DOSBox version 0.75, copyright 2002-2024 DOSBox Team.";
    // Of two related numbered names, either can be ~1 or ~2: which one is the numbering's choice.
    QTest::newRow("0.75, ~1 or ~2 of two") << later << twoMarios << u"Mario Land.gb"_s << u"DOSBox 0.75"_s;
    QTest::newRow("0.75, the other one") << later << twoMarios << u"Mario Land 2.gb"_s << u"DOSBox 0.75"_s;
    QTest::newRow("0.75, a ~1 alone")
        << later << QStringList{u"Tetris DX.gb"_s} << u"Mario Land.gb"_s << QString();
    QTest::newRow("0.75, an 8.3 name alone")
        << later << QStringList{u"TETRIS.GB"_s} << u"TETRIS.GB"_s << QString();
    // Which of the two keeps TETRIS.GB is the order's choice too.
    QTest::newRow("0.75, an 8.3 name twice by case")
        << later << QStringList{u"TETRIS.GB"_s, u"tetris.gb"_s} << u"TETRIS.GB"_s << u"DOSBox 0.75"_s;
    QTest::newRow("0.75, a name of a ~N form")
        << later << QStringList{u"MARIOL~5.GB"_s} << u"MARIOL~5.GB"_s << u"DOSBox 0.75"_s;
    QTest::newRow("DOSBox-X") << QByteArray("DOSBox-X version 2023.10.06 SDL2, 64-bit") << twoMarios
                              << u"Mario Land.gb"_s << u"this DOSBox, which names no version"_s;
    QTest::newRow("no answer") << QByteArray() << twoMarios << u"Mario Land 2.gb"_s
                               << u"this DOSBox, which names no version"_s;
    QTest::newRow("no answer, nothing numbered") << QByteArray() << none << u"SHORT.GB"_s << QString();
}

void TestDosBox::otherDosBoxVersions()
{
    QFETCH(QByteArray, versionText);
    QFETCH(QStringList, others);
    QFETCH(QString, cartridge);
    QFETCH(QString, version);
    QVERIFY(useStandInDosBox(versionText));
    for (const QString &other : others + QStringList{cartridge})
        QVERIFY(WriteFile(m_romFolder + u'/' + other, "GB"));

    for (const bool cheat : {false, true}) {
        m_standInDosBox->ForgetStart();
        const QStringList messages = launch(cheat, {u"00A-17B-C49"_s}, cartridge);
        if (version.isEmpty()) {
            QCOMPARE(messages, QStringList());
            QVERIFY(m_standInDosBox->WaitForStart().arguments.contains(u"exit"_s));
            continue;
        }
        QCOMPARE(messages.size(), 1);
        const QString dosName = dosNameOf(m_romFolder + u'/' + cartridge);
        QCOMPARE(messages.first(), u"Run-Time Error 75 -The DOS name "_s + dosName + u" in "_s +
                                       QDir(m_romFolder).canonicalPath() +
                                       u" depends on how DOSBox numbers long names, which Tarvello knows for "
                                       u"DOSBox 0.74, not for "_s +
                                       version);
        QTest::qWait(200);
        QVERIFY(!m_standInDosBox->HasStarted());
    }
}

void TestDosBox::versionAskedOncePerProgram()
{
    QVERIFY(useStandInDosBox());
    const QString asked = m_place->Path() + u"/stand-in/dosbox.asked"_s;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(launch(false), QStringList());
    QCOMPARE(ReadFile(asked), QByteArray("asked\n"));
    // Another DOSBox in its place is asked again.
    m_standInDosBox.reset();
    QVERIFY(useStandInDosBox("DOSBox version 0.75, copyright 2002-2024 DOSBox Team."));
    QVERIFY(WriteFile(m_romFolder + u"/Mario Land 2.gb"_s, "GB"));
    QCOMPARE(launch(false).value(0).left(25), u"Run-Time Error 75 -The DO"_s);
    QCOMPARE(ReadFile(asked), QByteArray("asked\nasked\n"));
}

void TestDosBox::missingDosBox()
{
    const QString emptyFolder = m_place->Path() + u"/no programs"_s;
    QVERIFY(QDir().mkpath(emptyFolder));
    qputenv("PATH", QFile::encodeName(emptyFolder));

    for (const bool cheat : {false, true}) {
        QCOMPARE(
            launch(cheat, {u"00A-17B-C49"_s}),
            QStringList{u"Run-Time Error 53 -File not found: dosbox, which runs the DOS program vgb.exe"_s});
    }
    // A folder missing altogether is still the folder's own message.
    QVERIFY(WriteSetting(Keys::VgbFolder, m_place->Path() + u"/gone"_s));
    QCOMPARE(launch(false), QStringList{QString(Messages::LaunchInvalidPath)});
}

void TestDosBox::launchMountsWhatTheEmulatorNeeds_data()
{
    // Folders by name: "emulator", "roms" (the cartridge's unless it lies beside the emulator),
    // and "pictures", a folder of its own.
    QTest::addColumn<QString>("pictureIn"); // empty: no background picture
    QTest::addColumn<QString>("cartridgeIn");
    QTest::addColumn<QStringList>("mounted"); // as C:, D:, ...
    QTest::addColumn<QString>("pictureDos");  // the CFG's background line
    QTest::addColumn<QString>("cartridgeDos");

    const QStringList both{u"emulator"_s, u"roms"_s};
    QTest::newRow("no picture") << QString() << u"roms"_s << both << QString() << u"D:\\MARIOL~1.GB"_s;
    QTest::newRow("a picture in a folder of its own")
        << u"pictures"_s << u"roms"_s << QStringList{u"emulator"_s, u"pictures"_s, u"roms"_s}
        << u"D:\\BACKGR~1.GIF"_s << u"E:\\MARIOL~1.GB"_s;
    QTest::newRow("a picture beside the cartridge: one letter")
        << u"roms"_s << u"roms"_s << both << u"D:\\BACKGR~1.GIF"_s << u"D:\\MARIOL~1.GB"_s;
    QTest::newRow("a picture beside the emulator")
        << u"emulator"_s << u"roms"_s << both << u"C:\\BACKGR~1.GIF"_s << u"D:\\MARIOL~1.GB"_s;
    QTest::newRow("everything in the emulator's folder")
        << u"emulator"_s << u"emulator"_s << QStringList{u"emulator"_s} << u"C:\\BACKGR~1.GIF"_s
        << u"C:\\MARIOL~1.GB"_s;
}

void TestDosBox::launchMountsWhatTheEmulatorNeeds()
{
    QFETCH(QString, pictureIn);
    QFETCH(QString, cartridgeIn);
    QFETCH(QStringList, mounted);
    QFETCH(QString, pictureDos);
    QFETCH(QString, cartridgeDos);
    QVERIFY(useStandInDosBox());
    const QMap<QString, QString> folders{{u"emulator"_s, m_emulatorFolder},
                                         {u"roms"_s, m_romFolder},
                                         {u"pictures"_s, m_place->Path() + u"/Pictures"_s}};
    QVERIFY(QDir().mkpath(folders.value(u"pictures"_s)));
    QVERIFY(WriteFile(folders.value(cartridgeIn) + u"/Mario Land.gb"_s, "GB"));
    EmulatorOptions options;
    if (!pictureIn.isEmpty()) {
        options.background = folders.value(pictureIn) + u"/Back Ground.gif"_s;
        QVERIFY(WriteFile(options.background, "GIF89a"));
    }
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    QVERIFY(WriteSetting(Keys::Background, options.background));
    if (!pictureIn.isEmpty())
        QVERIFY(ReadFile(m_emulatorFolder + u"/VGB-DOS.CFG"_s)
                    .endsWith("\r\n-background " + pictureDos.toLatin1() + "\r\n"));

    tarvello::test::RecordingUi ui;
    LaunchValues values;
    LaunchGame(ui, values, folders.value(cartridgeIn), u"Mario Land.gb"_s);
    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(values.Shortname, cartridgeDos);
    QStringList expected{u"-noautoexec"_s};
    for (qsizetype i = 0; i < mounted.size(); ++i) {
        const QString folder = folders.value(mounted.at(i));
        expected << u"-c"_s
                 << u"mount "_s + QChar(char16_t(u'c' + i)) + u' ' +
                        (folder.contains(u' ') ? u'"' + folder + u'"' : folder);
    }
    expected << u"-c"_s << u"c:"_s << u"-c"_s << u"cd \\"_s << u"-c"_s << u"C:\\VGB.EXE "_s + cartridgeDos
             << u"-c"_s << u"exit"_s;
    QCOMPARE(m_standInDosBox->WaitForStart().arguments, expected);
}

void TestDosBox::foldersAboveAreNotRead()
{
    // Only the cartridge's own folder is read for its DOS name: a folder above it that cannot be
    // listed changes nothing, where it once left a name DOS does not allow.
    QVERIFY(useStandInDosBox());
    const QString above = m_place->Path() + u"/Locked Above"_s;
    const QString roms = above + u"/roms"_s;
    QVERIFY(QDir().mkpath(roms));
    QVERIFY(WriteFile(roms + u"/Mario Land.gb"_s, "GB"));
    QVERIFY(QFile::setPermissions(above, QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Root lists every folder: this thread, and the threads it starts, go without that power
    // for the launch.
    const std::optional<CapabilitySet> saved = dropFolderReadingPower();
    DIR *const locked = ::opendir(QFile::encodeName(above).constData());
    const bool canList = locked != nullptr;
    if (locked != nullptr)
        ::closedir(locked);
    tarvello::test::RecordingUi ui;
    LaunchValues values;
    if (!canList)
        LaunchGame(ui, values, roms, u"Mario Land.gb"_s);
    if (saved)
        restoreCapabilities(*saved);
    QVERIFY(QFile::setPermissions(above,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (canList)
        QSKIP("this process lists a folder that its owner may not read, so the fault cannot be made");
    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(values.Shortname, u"D:\\MARIOL~1.GB"_s);
    QVERIFY(m_standInDosBox->WaitForStart().arguments.contains(u"mount d \""_s + roms + u'"'));
}

void TestDosBox::backgroundLineInDosMode()
{
    QVERIFY2(dosBoxInstalled(), "dosbox is not installed; scripts/test.sh installs it");
    const QByteArray picture = "GIF89a, a picture of some length";
    QVERIFY(WriteFile(m_place->Path() + u"/Back Ground.gif"_s, picture));
    EmulatorOptions options;
    options.background = m_place->Path() + u"/Back Ground.gif"_s;
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    const QString config = m_emulatorFolder + u"/VGB-DOS.CFG"_s;
    // The picture's folder is the launch's drive D:.
    const QString dosPicture = u"D:\\BACKGR~1.GIF"_s;
    QVERIFY(ReadFile(config).endsWith("\r\n-verbose 0\r\n-background " + dosPicture.toLatin1() + "\r\n"));
    // DOSBox, with the drives a launch mounts, opens the picture by that path.
    QVERIFY(WriteSetting(Keys::Background, options.background));
    QVERIFY(useStandInDosBox());
    QCOMPARE(launch(false), QStringList());
    QStringList mounts = m_standInDosBox->WaitForStart().arguments;
    QCOMPARE(mounts.value(mounts.size() - 3), u"C:\\VGB.EXE E:\\MARIOL~1.GB"_s);
    mounts = mounts.mid(0, mounts.indexOf(u"c:"_s) + 1);
    qputenv("PATH", m_oldPath);
    QVERIFY(runDosBox({}, {u"copy "_s + dosPicture + u" C:\\COPY.GIF"_s}, mounts));
    QCOMPARE(ReadFile(m_emulatorFolder + u"/COPY.GIF"_s), picture);

    // A picture that has gone gives the line alone, as for a native emulator.
    options.background = m_place->Path() + u"/Gone Away.gif"_s;
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    QVERIFY(ReadFile(config).endsWith("\r\n-background \r\n"));

    // One whose DOS path cannot be given (a name DOS does not allow) is a picture the emulator
    // cannot find: never a reason to refuse, the line stays with the empty path.
    options.background = m_place->Path() + u"/Back Ground.gif"_s;
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    QVERIFY(ReadFile(config).endsWith("-background " + dosPicture.toLatin1() + "\r\n"));
    QVERIFY(WriteFile(m_place->Path() + u"/semi;colon.gif"_s, picture));
    QVERIFY(!platform::checkShortPath(platform::shortPath(m_place->Path() + u"/semi;colon.gif"_s,
                                                          platform::ProgramKind::Dos, m_emulatorFolder,
                                                          m_place->Path() + u"/semi;colon.gif"_s),
                                      platform::ProgramKind::Dos)); // the fault is real
    options.background = m_place->Path() + u"/semi;colon.gif"_s;
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    QVERIFY(ReadFile(config).endsWith("\r\n-verbose 0\r\n-background \r\n"));

    // The same folder without its DOS program takes the host path, which is all it needs.
    QVERIFY(QFile::remove(m_emulatorFolder + u"/vgb.exe"_s));
    QVERIFY(WriteEmulatorConfig(m_emulatorFolder, options));
    QVERIFY(ReadFile(config).endsWith("-background " + QFile::encodeName(options.background) + "\r\n"));
}

#else

namespace {

// How a stand-in DOSBox for Windows names its version.
enum class VersionAnswer {
    Resource,       // in its version resource, with another version on its output
    Output,         // on its output
    StdoutTxt,      // in stdout.txt beside itself
    StdoutTxtLocal, // in stdout.txt below %LOCALAPPDATA%\DOSBox
    StaleStdoutTxt, // nowhere, beside a stdout.txt of an earlier start
    Nowhere,        // nowhere, neither resource nor output
};

// Waits until nothing holds the stand-in's folder any longer: under Wine the console host of a
// program that has ended may keep its current folder for a moment, which could then not be
// removed.
[[nodiscard]] bool folderFreed(const QString &folder)
{
    const QString moved = folder + u"-done"_s;
    for (int i = 0; i < 200; ++i) {
        if (QDir().rename(folder, moved))
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

void TestDosBox::dosBoxVersionOnWindows_data()
{
    QTest::addColumn<VersionAnswer>("answer");
    QTest::addColumn<QString>("version"); // what Tarvello reads
    QTest::addColumn<bool>("asked");      // whether it answered a start with --version

    QTest::newRow("version resource") << VersionAnswer::Resource << u"0.74-3"_s << false;
    QTest::newRow("on its output") << VersionAnswer::Output << u"0.74-2"_s << true;
    QTest::newRow("stdout.txt beside it") << VersionAnswer::StdoutTxt << u"0.74-2"_s << true;
    QTest::newRow("stdout.txt in LOCALAPPDATA") << VersionAnswer::StdoutTxtLocal << u"0.74-2"_s << true;
    QTest::newRow("an earlier stdout.txt") << VersionAnswer::StaleStdoutTxt << QString() << false;
    QTest::newRow("nowhere") << VersionAnswer::Nowhere << QString() << false;
}

void TestDosBox::dosBoxVersionOnWindows()
{
    QFETCH(VersionAnswer, answer);
    QFETCH(QString, version);
    QFETCH(bool, asked);

    const QString folder = m_place->Path() + u"/DOSBox-0.74"_s;
    const QString localData = m_place->Path() + u"/Local"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(localData));
    const QByteArray oldLocalData = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(localData).toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("LOCALAPPDATA", oldLocalData); });

    const QString program = folder + u"/DOSBox.exe"_s;
    const QString built = QCoreApplication::applicationDirPath() +
                          (answer == VersionAnswer::Resource ? u"/tarvello_stand_in_versioned.exe"_s
                                                             : u"/tarvello_stand_in.exe"_s);
    QVERIFY(QFile::copy(built, program));
    const QByteArray printed = "DOSBox version 0.74-2, copyright 2002-2018 DOSBox Team.\r\n";
    if (answer != VersionAnswer::Nowhere && answer != VersionAnswer::StaleStdoutTxt)
        QVERIFY(WriteFile(program + u".version"_s, printed));
    if (answer == VersionAnswer::StdoutTxt)
        QVERIFY(WriteFile(program + u".stdout-txt"_s, "beside"));
    if (answer == VersionAnswer::StdoutTxtLocal)
        QVERIFY(WriteFile(program + u".stdout-txt"_s, "elsewhere"));
    if (answer == VersionAnswer::StaleStdoutTxt) {
        // What an earlier DOSBox in this folder wrote an hour ago names no version of this one.
        QFile stale(folder + u"/stdout.txt"_s);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QVERIFY(stale.write(printed) == printed.size());
        QVERIFY(stale.flush());
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    }

    QCOMPARE(platform::dos::dosBoxVersion(program), version);
    QCOMPARE(QFile::exists(program + u".asked"_s), asked);
    // Where it names its version alone, it was not started for anything else either.
    if (!version.isEmpty())
        QVERIFY(!QFile::exists(program + u".record"_s));
    if (answer == VersionAnswer::StdoutTxtLocal)
        QVERIFY(QFile::exists(localData + u"/DOSBox/stdout.txt"_s));
    // Without a resource it was asked, and one that cannot answer took --version for a start.
    if (answer == VersionAnswer::Nowhere || answer == VersionAnswer::StaleStdoutTxt)
        QVERIFY(QFile::exists(program + u".record"_s));
    QVERIFY(folderFreed(folder));
}

void TestDosBox::dosBoxVersionReadOnceOnWindows()
{
    const QString folder = m_place->Path() + u"/DOSBox-0.74"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + u"/DOSBox.exe"_s;
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + u"/tarvello_stand_in.exe"_s, program));
    QVERIFY(
        WriteFile(program + u".version"_s, "DOSBox version 0.74-2, copyright 2002-2018 DOSBox Team.\r\n"));
    QVERIFY(WriteFile(program + u".stdout-txt"_s, "beside"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(platform::dos::dosBoxVersion(program), u"0.74-2"_s);
    QCOMPARE(ReadFile(program + u".asked"_s), QByteArray("asked\n"));
    QVERIFY(folderFreed(folder));
}

#endif

TARVELLO_TEST_GUILESS_MAIN(TestDosBox)
#include "tst_dos_box.moc"
