// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// VGB-DOS.CFG: every line under its condition, byte for byte on disk, and a previous file that
// survives every failed write.

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/emulator_config.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::HiddenEntries;
using tarvello::test::ReadFile;
using tarvello::test::WriteFile;

using OptionsEdit = std::function<void(EmulatorOptions &)>;
// Lets Qt's metatype system carry the function type as a value, so that a test table can hold one
// in its "edit" column and lines() can fetch it. The macro specialises a Qt template, so it has to
// stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(OptionsEdit)

namespace {

// The last line gets its CR LF too, so an expected file ends with "-verbose 0\r\n" and not with
// the bare text. An empty list gives no bytes at all.
QByteArray dosText(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// The twelve lines that untouched options give. Several rows append to this list, which works
// because -vperiod, -uperiod and -background come after -verbose. Changing a default in
// EmulatorOptions means changing this list, and with it those rows and the byte comparisons.
const QStringList kWorkedExample{
    u"-video 0"_s, u"-sound 1"_s, u"-stereo 1"_s, u"-volume 10"_s, u"-joystick 1"_s, u"-swapbuttons 0"_s,
    u"-autoa 0"_s, u"-autob 0"_s, u"-ifreq 60"_s, u"-delay"_s,     u"-crc"_s,        u"-verbose 0"_s,
};

} // namespace

class TestEmulatorConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void configPath_data();
    void configPath();
    void writesTheWorkedExampleByteForByte();
    void rootFolderTextWithTrailingSeparator();
    void secondWriteReplacesTheWholeFile();
    void missingFolderCreatesNothing();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();

private:
    // One folder for the whole run, removed with the test object. Each test that writes a
    // configuration takes a subfolder of its own, so no test finds a file that another one left.
    QTemporaryDir m_dir;
};

// A row holds an edit to default options instead of finished options, so it shows just the fields
// that matter to it. The edits run later, in lines().
void TestEmulatorConfig::lines_data()
{
    QTest::addColumn<OptionsEdit>("edit");
    QTest::addColumn<QStringList>("expected");

    // In the system's own form, as the file dialog gives it.
    const QString gif = QDir::toNativeSeparators(m_dir.path() + u"/Back Ground.gif"_s);
    // The picture has to exist: for a missing one the line ends right after "-background ", as the
    // last row shows.
    QVERIFY(WriteFile(gif, "GIF89a"));

    QTest::newRow("worked example: every default") << OptionsEdit([](EmulatorOptions &) {}) << kWorkedExample;
    // Two of the twelve lines go, -stereo and -volume, which leaves ten. The -sound line itself
    // stays, with 0.
    QTest::newRow("sound off: no stereo, no volume")
        << OptionsEdit([](EmulatorOptions &o) { o.soundOn = 0; })
        << QStringList{u"-video 0"_s, u"-sound 0"_s,  u"-joystick 1"_s, u"-swapbuttons 0"_s, u"-autoa 0"_s,
                       u"-autob 0"_s, u"-ifreq 60"_s, u"-delay"_s,      u"-crc"_s,           u"-verbose 0"_s};
    // Switching off the delay and the CRC check swaps their lines for -nodelay and -nocrc instead
    // of dropping them, so the count stays at ten. silentStart is written inverted: 0 gives
    // "-verbose 1".
    QTest::newRow("every optional line absent: 10 lines") << OptionsEdit([](EmulatorOptions &o) {
        o.soundOn = 0;
        o.videoMode = 5;
        o.joystickOn = 0;
        o.fireButtons = 4;
        o.refreshDelay = 0;
        o.crcCheck = 0;
        o.silentStart = 0;
        o.interruptFrequency = u"30"_s;
    }) << QStringList{u"-video 5"_s, u"-sound 0"_s,  u"-joystick 0"_s, u"-swapbuttons 4"_s, u"-autoa 0"_s,
                      u"-autob 0"_s, u"-ifreq 30"_s, u"-nodelay"_s,    u"-nocrc"_s,         u"-verbose 1"_s};
    // Four lines join the twelve: -autosave between -ifreq and -delay, the other three at the end.
    // The path is captured by value because the edit runs after this function has returned and its
    // local is gone.
    QTest::newRow("every optional line present: 16 lines") << OptionsEdit([gif](EmulatorOptions &o) {
        o.soundOutput = 2;
        o.volume = u"15"_s;
        o.autofireA = 1;
        o.autofireB = 1;
        o.interruptFrequency = u"90"_s;
        o.autosave = 1;
        o.adjustVperiod = 1;
        o.vperiod = u"70000"_s;
        o.adjustUperiod = 1;
        o.uperiod = u"3"_s;
        o.background = gif;
    }) << QStringList{u"-video 0"_s,    u"-sound 1"_s,
                      u"-stereo 2"_s,   u"-volume 15"_s,
                      u"-joystick 1"_s, u"-swapbuttons 0"_s,
                      u"-autoa 1"_s,    u"-autob 1"_s,
                      u"-ifreq 90"_s,   u"-autosave"_s,
                      u"-delay"_s,      u"-crc"_s,
                      u"-verbose 0"_s,  u"-vperiod 70000"_s,
                      u"-uperiod 3"_s,  u"-background "_s + tarvello::test::SystemShortPath(gif)};
    // The ticked box decides whether the line is written, not the sign of the number.
    QTest::newRow("Uperiod at its lowest") << OptionsEdit([](EmulatorOptions &o) {
        o.adjustUperiod = 1;
        o.uperiod = u"-1"_s;
    }) << kWorkedExample + QStringList{u"-uperiod -1"_s};
    QTest::newRow("Vperiod of letters, written as typed") << OptionsEdit([](EmulatorOptions &o) {
        o.adjustVperiod = 1;
        o.vperiod = u"abc"_s;
    }) << kWorkedExample + QStringList{u"-vperiod abc"_s};
    QTest::newRow("Vperiod text without its box ticked")
        << OptionsEdit([](EmulatorOptions &o) { o.vperiod = u"123"_s; }) << kWorkedExample;
    QTest::newRow("background that does not exist")
        << OptionsEdit([](EmulatorOptions &o) { o.background = u"/no/such/picture.gif"_s; })
        << kWorkedExample + QStringList{u"-background "_s};
}

void TestEmulatorConfig::lines()
{
    QFETCH(OptionsEdit, edit);
    QFETCH(QStringList, expected);
    EmulatorOptions options;
    edit(options);
    // Comparing whole lists checks the order of the lines and the absence of others, not just
    // their text.
    QCOMPARE(EmulatorConfigLines(options, m_dir.path()), expected);
}

void TestEmulatorConfig::configPath_data()
{
    using tarvello::test::SystemPaths; // the same rows with Windows' drive letter and "\" there
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << SystemPaths(u"/games/vgb"_s) << SystemPaths(u"/games/vgb/VGB-DOS.CFG"_s);
    // The separator is added without looking at how the folder text ends, so "/games/vgb/" keeps
    // its own and gains a second.
    QTest::newRow("folder with separator: two in a row")
        << SystemPaths(u"/games/vgb/"_s) << SystemPaths(u"/games/vgb//VGB-DOS.CFG"_s);
    QTest::newRow("root folder") << SystemPaths(u"/"_s) << SystemPaths(u"//VGB-DOS.CFG"_s);
    // The current drive's root: no drive letter on any system.
    QTest::newRow("empty text: the root") << QString() << QDir::separator() + u"VGB-DOS.CFG"_s;
}

void TestEmulatorConfig::configPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(EmulatorConfigPath(folder), path);
}

void TestEmulatorConfig::writesTheWorkedExampleByteForByte()
{
    const QString folder = m_dir.path() + u"/worked"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteEmulatorConfig(folder, EmulatorOptions{}));
    QCOMPARE(ReadFile(folder + u"/VGB-DOS.CFG"_s), dosText(kWorkedExample));
    QCOMPARE(HiddenEntries(folder), QStringList());
}

// EmulatorConfigPath gives such a text two separators in a row. Reading the file back through the
// plain folder shows that both spellings reach the same place.
void TestEmulatorConfig::rootFolderTextWithTrailingSeparator()
{
    // A folder text ending in the separator, as a drive's root does, still reaches the file.
    const QString folder = m_dir.path() + u"/trailing"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteEmulatorConfig(folder + u'/', EmulatorOptions{}));
    QCOMPARE(ReadFile(folder + u"/VGB-DOS.CFG"_s), dosText(kWorkedExample));
}

void TestEmulatorConfig::secondWriteReplacesTheWholeFile()
{
    const QString folder = m_dir.path() + u"/rewrite"_s;
    QVERIFY(QDir().mkpath(folder));
    EmulatorOptions options;
    // Makes the first file longer than the second by "-autosave\r\n", 11 bytes. A rewrite that did
    // not shorten the file would leave old bytes at its end.
    options.autosave = 1;
    QVERIFY(WriteEmulatorConfig(folder, options));
    QVERIFY(ReadFile(folder + u"/VGB-DOS.CFG"_s).contains("-autosave\r\n"));

    options.autosave = 0;
    QVERIFY(WriteEmulatorConfig(folder, options));
    QCOMPARE(ReadFile(folder + u"/VGB-DOS.CFG"_s), dosText(kWorkedExample));
}

void TestEmulatorConfig::missingFolderCreatesNothing()
{
    const QString folder = m_dir.path() + u"/not here"_s;
    const platform::Outcome outcome = WriteEmulatorConfig(folder, EmulatorOptions{});
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, 76);
    // The write must fail without making the folder on the way.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestEmulatorConfig::failedWriteKeepsThePreviousFile_data()
{
    // Picks the branch that makes the fault, and also names the row's subfolder.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("entries"); // in the folder afterwards: the write left nothing

    const QStringList file{u"VGB-DOS.CFG"_s};
#ifdef Q_OS_WIN
    // The fault Windows has: a file made read-only by its attribute.
    QTest::newRow("read-only file") << u"read-only file"_s << 70 << file;
#else
    // "filler" is what takes up the space on the volume, so it is expected beside the
    // configuration.
    QTest::newRow("disk full") << u"full"_s << 61 << QStringList{u"VGB-DOS.CFG"_s, u"filler"_s};
    QTest::newRow("read-only folder") << u"read-only"_s << 70 << file;
#endif
}

// The order matters: volume first, then the previous file, then the fault, then the write. A file
// written before the mount would be hidden under it, and one written after the fault could not be
// written at all.
void TestEmulatorConfig::failedWriteKeepsThePreviousFile()
{
    QFETCH(QString, fault);
    QFETCH(int, number);
    QFETCH(QStringList, entries);

    const QString folder = m_dir.path() + u'/' + fault;
    const QString file = folder + u"/VGB-DOS.CFG"_s;
    QVERIFY(QDir().mkpath(folder));
    // Differs from what the options below give, so a replaced or partly written file cannot pass
    // for the old one.
    const QByteArray previous = "-video 3\r\n-sound 0\r\n(the user's own file)\r\n";

    // Root ignores file modes, so root makes the fault on a small volume of its own.
    tarvello::test::SmallVolume volume(folder, 64);
    if (tarvello::test::RunningAsRoot() && !volume.Mounted())
        QSKIP(qPrintable(volume.Why()));
    QVERIFY(WriteFile(file, previous));

    if (fault == u"full"_s) {
        if (!volume.Mounted())
            QSKIP("a full disk can only be made by root on a volume of its own");
        QVERIFY(volume.Fill());
    } else if (volume.Mounted()) {
        // Root's way to the "read-only" row: the whole volume refuses writes, whatever the modes
        // say.
        QVERIFY(volume.RemountReadOnly());
    } else {
        QVERIFY(tarvello::test::SetFileMode(file, 0444));
        // The folder too, as on a read-only volume: a writable file in a read-only folder is
        // rewritten in place, which is no fault.
        if (fault == u"read-only"_s)
            QVERIFY(tarvello::test::SetFileMode(folder, 0555));
    }

    EmulatorOptions options;
    options.background = u"/a/long/path/that/makes/the/file/longer.gif"_s;
    const platform::Outcome outcome = WriteEmulatorConfig(folder, options);
    // The modes go back before the checks, because a failing check leaves the function at once and
    // a read-only folder would then keep the temporary folder from being removed. On a volume no
    // mode was changed, so the results are not looked at.
    tarvello::test::SetFileMode(folder, 0755);
    tarvello::test::SetFileMode(file, 0644);

    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, number);
    QCOMPARE(ReadFile(file), previous);
    // Nothing is left beside it: the temporary file of the write is gone.
    QCOMPARE(HiddenEntries(folder), QStringList());
    // Hidden and system entries are listed as well, so a leftover under another name is caught.
    // Sorting by name puts capitals first, hence "VGB-DOS.CFG" before "filler" in the expected
    // list.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name),
             entries);
}

TARVELLO_TEST_GUILESS_MAIN(TestEmulatorConfig)
#include "tst_emulator_config.moc"
