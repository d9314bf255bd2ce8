// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What only Windows does: "/" as a separator, Windows' own error codes for a refused write, and
// a DOS vgb.exe, which 64-bit Windows cannot start, started through DOSBox with DOS paths.
// Built for Windows only; run under Wine by the cross-build.
#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "core/emulator_paths.h"
#include "platform/dosbox/dos_box.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::TestPlace;

namespace {

/// What keeps a text file from being written.
enum class WriteFault { ReadOnlyFile, MissingFolder, FolderOfTheName };
/// Where DOSBox is found: on the search path, or where its installer puts it.
enum class DosBoxAt { SearchPath, Installed };

// A DOS program: "MZ" and no Windows "PE" header behind it.
QByteArray dosProgram()
{
    QByteArray bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
}

// Sets an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the stand-in program at the path was started with, once it has run (or after 20 s).
test::StartRecord WaitForStart(const QString &program)
{
    // A record holds at least the working folder. Read until it does: a record that has just
    // been renamed into place can still refuse a reader for a moment, while the renaming
    // handle is open, which a busy machine makes longer.
    const QString record = program + u".record"_s;
    QDeadlineTimer deadline(20000);
    QByteArray bytes;
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(record) && !(bytes = test::ReadFile(record)).isEmpty())
            break;
        QThread::msleep(10);
    }
    QStringList lines = QString::fromLocal8Bit(bytes).split(QChar(u'\0'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    test::StartRecord result;
    if (!lines.isEmpty())
        result.workingFolder = lines.takeFirst();
    result.arguments = lines;
    return result;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void joinFolderTakesEitherSeparator_data();
    void joinFolderTakesEitherSeparator();

    void refusedWriteGivesItsNumber_data();
    void refusedWriteGivesItsNumber();

    void dosProgramStartsInDosBox_data();
    void dosProgramStartsInDosBox();
    void dosProgramWithoutDosBoxNamesIt();
    void windowsProgramStartsDirectly();

private:
    // Copies the stand-in program to the path, so that it records under that name.
    bool placeStandIn(const QString &path) const;
    // A folder on another drive than the temporary folder, for paths that need two mounts.
    QString otherDriveFolder() const;

    QString m_standIn;
    std::optional<TestPlace> m_place;
    std::unique_ptr<QTemporaryDir> m_otherDrive;
};

void TestWindows::initTestCase()
{
    // Made absolute while the current folder is still the test's own, on the build's drive.
    m_standIn = QFileInfo(QStringLiteral(TARVELLO_STAND_IN)).absoluteFilePath();
    QVERIFY2(QFileInfo(m_standIn).isFile(), qPrintable(m_standIn));
}

void TestWindows::init()
{
    // Six letters and digits are their own DOS name, so no DOS name under this folder depends on
    // what else lies in the temporary folder (a leftover of an earlier run, say).
    m_place.emplace(QDir::tempPath() + u"/XXXXXX"_s);
    QVERIFY(m_place->IsValid());
}

void TestWindows::cleanup()
{
    // A file made read-only must be writable again for the folder to go.
    for (const QString &name : QDir(m_place->Path()).entryList(QDir::Files))
        QFile::setPermissions(m_place->FilePath(name), QFile::ReadOwner | QFile::WriteOwner);
    m_place.reset();
    m_otherDrive.reset();
}

bool TestWindows::placeStandIn(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).path());
    return QFile::copy(m_standIn, path);
}

QString TestWindows::otherDriveFolder() const
{
    const QString tempDrive = QStorageInfo(m_place->Path()).rootPath();
    for (const QFileInfo &drive : QDir::drives()) {
        const QString tmp = drive.absoluteFilePath() + u"tmp"_s;
        if (drive.absoluteFilePath().compare(tempDrive, Qt::CaseInsensitive) != 0 && QFileInfo(tmp).isDir() &&
            QFileInfo(tmp).isWritable())
            return tmp;
    }
    return {};
}

void TestWindows::joinFolderTakesEitherSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::newRow("no separator at the end") << u"C:\\games\\vgb"_s << u"C:\\games\\vgb\\vgb.exe"_s;
    QTest::newRow("a backslash at the end") << u"C:\\games\\vgb\\"_s << u"C:\\games\\vgb\\vgb.exe"_s;
    QTest::newRow("a slash at the end") << u"/games/vgb/"_s << u"/games/vgb/vgb.exe"_s;
    QTest::newRow("a drive with slashes") << u"C:/games/vgb/"_s << u"C:/games/vgb/vgb.exe"_s;
    QTest::newRow("a drive's root") << u"C:\\"_s << u"C:\\vgb.exe"_s;
}

void TestWindows::joinFolderTakesEitherSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QCOMPARE(JoinFolder(folder, u"vgb.exe"_s), joined);
}

void TestWindows::refusedWriteGivesItsNumber_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("a read-only file")
        << WriteFault::ReadOnlyFile << u"Run-Time Error 70 -Permission denied"_s;
    QTest::newRow("a missing folder") << WriteFault::MissingFolder << u"Run-Time Error 76 -Path not found"_s;
    QTest::newRow("a folder of the name")
        << WriteFault::FolderOfTheName << u"Run-Time Error 75 -Path/File access error"_s;
}

void TestWindows::refusedWriteGivesItsNumber()
{
    QFETCH(WriteFault, fault);
    QFETCH(QString, message);
    const QByteArray old = "OLD CONTENT\r\n";
    QString path = m_place->FilePath(u"VGB-DOS.CFG"_s);
    if (fault == WriteFault::ReadOnlyFile) {
        QVERIFY(test::WriteFile(path, old));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        QVERIFY(!QFileInfo(path).isWritable());
    } else if (fault == WriteFault::MissingFolder) {
        path = m_place->FilePath(u"gone/VGB-DOS.CFG"_s);
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    const QStringList before = QDir(m_place->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const platform::Outcome written = platform::writeTextFile(native(path), {u"A=1"_s, u"B=2"_s});
    QVERIFY(!written);
    QCOMPARE(written.error().message(), message);
    // The old file stays as it was, and nothing is left beside it.
    if (fault == WriteFault::ReadOnlyFile)
        QCOMPARE(test::ReadFile(path), old);
    QCOMPARE(QDir(m_place->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestWindows::dosProgramStartsInDosBox_data()
{
    QTest::addColumn<DosBoxAt>("where");
    QTest::addColumn<QByteArray>("versionText"); // what DOSBox answers to --version
    QTest::addColumn<bool>("twoMarios");         // "Mario Land 2.gb" beside the cartridge
    QTest::addColumn<QString>("refusedFor");     // the version the message names; empty: it starts
    const QByteArray dosBox074 = "DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\r\n";
    QTest::newRow("DOSBox on the search path") << DosBoxAt::SearchPath << dosBox074 << false << QString();
    QTest::newRow("DOSBox where its installer puts it")
        << DosBoxAt::Installed << dosBox074 << false << QString();
    // Which of two long names that begin alike gets "~1" is the numbering's choice, which
    // Tarvello knows for DOSBox 0.74 only.
    QTest::newRow("0.74, two long names alike") << DosBoxAt::SearchPath << dosBox074 << true << QString();
    QTest::newRow("0.75, two long names alike")
        << DosBoxAt::SearchPath << QByteArray("DOSBox version 0.75, copyright 2002-2024 DOSBox Team.\r\n")
        << true << u"DOSBox 0.75"_s;
    QTest::newRow("no version named, two long names alike")
        << DosBoxAt::Installed << QByteArray("DOSBox-X version 2023.10.06 SDL2, 64-bit\r\n") << true
        << u"this DOSBox, which names no version"_s;
    QTest::newRow("0.75, one long name")
        << DosBoxAt::SearchPath << QByteArray("DOSBox version 0.75, copyright 2002-2024 DOSBox Team.\r\n")
        << false << QString();
}

void TestWindows::dosProgramStartsInDosBox()
{
    QFETCH(DosBoxAt, where);
    QFETCH(QByteArray, versionText);
    QFETCH(bool, twoMarios);
    QFETCH(QString, refusedFor);
    const QString otherTmp = otherDriveFolder();
    if (otherTmp.isEmpty())
        QSKIP("No second drive with a writable tmp folder for a cartridge on another drive");
    m_otherDrive = std::make_unique<QTemporaryDir>(otherTmp + u"/XXXXXX"_s);
    QVERIFY(m_otherDrive->isValid());

    const QString vgbFolder = m_place->FilePath(u"VGB"_s);
    QVERIFY(QDir().mkpath(vgbFolder));
    const QString vgb = vgbFolder + u"/vgb.exe"_s;
    QVERIFY(test::WriteFile(vgb, dosProgram()));
    const QString games = m_otherDrive->filePath(u"Games Folder"_s);
    QVERIFY(QDir().mkpath(games));
    const QString cartridge = games + u"/Mario Land.gb"_s;
    QVERIFY(test::WriteFile(cartridge, QByteArray(32768, '\0')));
    if (twoMarios)
        QVERIFY(test::WriteFile(games + u"/Mario Land 2.gb"_s, QByteArray(32768, '\0')));

    const QString dosBox = where == DosBoxAt::SearchPath
                               ? m_place->FilePath(u"bin/dosbox.exe"_s)
                               : m_place->FilePath(u"Program Files (x86)/DOSBox-0.74-3/DOSBox.exe"_s);
    QVERIFY(placeStandIn(dosBox));
    QVERIFY(test::WriteFile(dosBox + u".version"_s, versionText));
    const QString emptyFolder = m_place->FilePath(u"empty"_s);
    QVERIFY(QDir().mkpath(emptyFolder));
    const QString systemFolder = qEnvironmentVariable("SystemRoot") + u"\\system32"_s;
    ScopedVariable path("PATH", where == DosBoxAt::SearchPath
                                    ? native(m_place->FilePath(u"bin"_s)) + u';' + systemFolder
                                    : systemFolder);
    ScopedVariable programFiles86(
        "ProgramFiles(x86)",
        native(where == DosBoxAt::SearchPath ? emptyFolder : m_place->FilePath(u"Program Files (x86)"_s)));
    ScopedVariable programFiles("ProgramFiles", native(emptyFolder));

    QCOMPARE(platform::programKind(native(vgb)), platform::ProgramKind::Dos);
    // The emulator's folder is C:, the cartridge's on the other drive D:; DOSBox's own names,
    // "~1" for a name too long or with blanks. Of two long names alike, the one Windows lists
    // first is "~1".
    const QString dosCartridge =
        platform::shortPath(native(cartridge), platform::ProgramKind::Dos, native(vgbFolder), QString());
    QVERIFY2(dosCartridge == u"D:\\MARIOL~1.GB"_s || (twoMarios && dosCartridge == u"D:\\MARIOL~2.GB"_s),
             qPrintable(dosCartridge));
    QVERIFY(platform::checkShortPath(dosCartridge, platform::ProgramKind::Dos));
    const QString gamesFolder = native(QDir::cleanPath(QFileInfo(games).absoluteFilePath()));

    QVERIFY(platform::changeDirectory(native(vgbFolder)));
    const platform::Outcome started =
        platform::startProgram({native(vgb), {u"-cheat 00A-17B-C49"_s, dosCartridge}});
    if (!refusedFor.isEmpty()) {
        // Refused before DOSBox starts, with the name and the folder it is in.
        QVERIFY(!started);
        QCOMPARE(
            started.error().message(),
            u"Run-Time Error 75 -The DOS name "_s + dosCartridge.section(u'\\', -1) + u" in "_s +
                gamesFolder +
                u" depends on how DOSBox numbers long names, which Tarvello knows for DOSBox 0.74, not for "_s +
                refusedFor);
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(dosBox + u".record"_s));
        return;
    }
    QVERIFY2(started, started ? "" : qPrintable(started.error().message()));

    const test::StartRecord record = WaitForStart(dosBox);
    QStringList arguments;
    for (const QString &argument : record.arguments)
        arguments << argument.trimmed();
    // Only the two folders are mounted, each as a drive, the one with a blank in quotes.
    const QString vgbMount = native(QDir::cleanPath(QFileInfo(vgbFolder).absoluteFilePath()));
    QCOMPARE(
        arguments,
        QStringList({u"-noautoexec"_s, u"-c"_s,
                     u"mount c "_s + (vgbMount.contains(u' ') ? u'"' + vgbMount + u'"' : vgbMount), u"-c"_s,
                     u"mount d \""_s + gamesFolder + u'"', u"-c"_s, u"c:"_s, u"-c"_s, u"cd \\"_s, u"-c"_s,
                     u"C:\\VGB.EXE -cheat 00A-17B-C49 "_s + dosCartridge, u"-c"_s, u"exit"_s}));
    // DOSBox splits its command line as SDL 1.2 does, which takes every \" as a quote inside an
    // argument: the line holds none but the quotes around a mounted folder, where SDL's quote
    // is the one meant, and no backslash stands before them.
    QString line = QString::fromLocal8Bit(test::ReadFile(dosBox + u".line"_s));
    QVERIFY2(line.count(u"\\\""_s + gamesFolder + u"\\\""_s) == 1, qPrintable(line));
    line.remove(u"\\\""_s + gamesFolder + u"\\\""_s);
    QVERIFY2(!line.contains(u"\\\""_s), qPrintable(line));
}

void TestWindows::dosProgramWithoutDosBoxNamesIt()
{
    const QString vgbFolder = m_place->FilePath(u"VGB"_s);
    QVERIFY(QDir().mkpath(vgbFolder));
    const QString vgb = vgbFolder + u"/vgb.exe"_s;
    QVERIFY(test::WriteFile(vgb, dosProgram()));
    const QString cartridge = m_place->FilePath(u"GAME.GB"_s);
    QVERIFY(test::WriteFile(cartridge, QByteArray(32768, '\0')));
    const QString emptyFolder = m_place->FilePath(u"empty"_s);
    QVERIFY(QDir().mkpath(emptyFolder));
    ScopedVariable path("PATH", qEnvironmentVariable("SystemRoot") + u"\\system32"_s);
    ScopedVariable programFiles86("ProgramFiles(x86)", native(emptyFolder));
    ScopedVariable programFiles("ProgramFiles", native(emptyFolder));

    QVERIFY(platform::changeDirectory(native(vgbFolder)));
    const platform::Outcome started = platform::startProgram(
        {native(vgb),
         {platform::shortPath(native(cartridge), platform::ProgramKind::Dos, native(vgbFolder), QString())}});
    QVERIFY(!started);
    QCOMPARE(started.error().message(),
             u"Run-Time Error 53 -File not found: dosbox, which runs the DOS program vgb.exe"_s);
}

void TestWindows::windowsProgramStartsDirectly()
{
    const QString vgbFolder = m_place->FilePath(u"VGB"_s);
    const QString vgb = vgbFolder + u"/vgb.exe"_s;
    QVERIFY(placeStandIn(vgb));
    const QString cartridge = m_place->FilePath(u"Mario Land.gb"_s);
    QVERIFY(test::WriteFile(cartridge, QByteArray(32768, '\0')));

    QCOMPARE(platform::programKind(native(vgb)), platform::ProgramKind::Native);
    const QString shortName = platform::shortPath(native(cartridge));
    QVERIFY(!shortName.isEmpty());
    QVERIFY(platform::changeDirectory(native(vgbFolder)));
    QVERIFY(platform::startProgram({native(vgb), {u"-cheat 00A-17B-C49"_s, shortName}}));

    const test::StartRecord record = WaitForStart(vgb);
    QCOMPARE(QDir::cleanPath(record.workingFolder).toLower(), QDir::cleanPath(native(vgbFolder)).toLower());
    QCOMPARE(record.arguments, QStringList({u"-cheat"_s, u"00A-17B-C49"_s, shortName}));
}

TARVELLO_TEST_GUILESS_MAIN(TestWindows)
#include "tst_windows.moc"
