// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// VGB-DOS.CFG on a real file system that refuses it: a missing folder, a file named as the
// folder, a read-only folder, a read-only file and a full disk. Each shows its message at the
// settings dialog's OK, keeps the dialog open, and leaves the previous file as it was. Neither
// is anything written that is not the user's own regular file (FIFOs, devices, sockets, links of
// others anywhere on the way, files and folders of others, hard links); and a folder that takes no new file
// still has its writable file rewritten in place.

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include "core/emulator_config.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "tests/support/settings_dialog_driver.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/program_look.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;

namespace {

/// What keeps VGB-DOS.CFG from being written.
enum class WriteFault { MissingFolder, FolderIsAFile, ReadOnlyFile, NoDrive, ReadOnlyFolder, DiskFull };

const QByteArray kPrevious = "-video 3\r\n-sound 0\r\n-joystick 0\r\n(kept by the user)\r\n";

#ifdef Q_OS_WIN
// Windows has no file modes: a file is read-only by its attribute, which Qt sets from the
// owner's write permission; a folder's mode is left alone.
bool setMode(const QString &path, int mode)
{
    if (QFileInfo(path).isDir())
        return true;
    return QFile::setPermissions(path,
                                 (mode & 0200) ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner);
}
#else
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Links and owners are POSIX's own: Windows has neither a user's link nor another's file here.
constexpr uid_t kOtherUser = 65534; // "nobody"

bool giveToOtherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

bool giveTo(const QString &path, uid_t user)
{
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

bool setModeOf(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

/// Every entry below the folder, links not followed, with its kind, owner, mode and the bytes
/// of each regular file: what a write anywhere in the tree would change.
QStringList TreeOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString entry =
            path.mid(folder.size()) + u' ' + FileKind(path) +
            u" uid %1 mode %2 links %3"_s.arg(st.st_uid).arg(st.st_mode & 07777, 0, 8).arg(st.st_nlink);
        if (S_ISREG(st.st_mode))
            entry += u' ' + QString::fromLatin1(ReadFile(path).toHex());
        entries << entry;
    }
    entries.sort();
    return entries;
}

/// Presses OK in the settings dialog with the emulator folder typed in; returns the messages
/// shown and whether the dialog stayed open.
QList<SeenMessage> OkWithFolder(const QString &folder, bool &stillOpen)
{
    QList<SeenMessage> seen;
    WithSettingsDialog([&](windows::frmOptions &dialog) {
        dialog.TxtExelocation->setText(folder);
        seen = PressOK(dialog);
        stillOpen = dialog.isVisible();
    });
    return seen;
}

/// What OK writes into a folder where nothing stands in the way, for the settings stored now.
QByteArray PlainWrite(const QString &folder)
{
    QDir().mkpath(folder);
    bool stillOpen = true;
    OkWithFolder(folder, stillOpen);
    return ReadFile(folder + u"/VGB-DOS.CFG"_s);
}
#endif

} // namespace

class TestFaultsConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWrite_data();
    void refusedWrite();
#ifndef Q_OS_WIN
    void notTheUsersFile_data();
    void notTheUsersFile();
    void othersFileOrFolder_data();
    void othersFileOrFolder();
    void swappedWhileWritten();
    void writtenInPlace_data();
    void writtenInPlace();
#endif

private:
    std::optional<TestPlace> m_place;
};

void TestFaultsConfig::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestFaultsConfig::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
}

void TestFaultsConfig::cleanup()
{
    EndWindowTest();
    m_place.reset();
}

void TestFaultsConfig::refusedWrite_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tabAfter"); // the tab in front once the message is closed
    // What the user types: <emulator> is the emulator folder, <program> the vgb.exe in it,
    // <place> the test's own folder.
    QTest::addColumn<QString>("folder");

    const QString invalidPath = Messages::SettingsInvalidPath;
    const QString emulator = u"<emulator>"_s;
    QTest::newRow("missing folder") << WriteFault::MissingFolder << 76 << invalidPath << 2
                                    << u"<place>/VGB-DOS v.88"_s;
    // The program picked where its folder was asked for.
    QTest::newRow("the emulator folder is a file")
        << WriteFault::FolderIsAFile << 76 << invalidPath << 2 << u"<program>"_s;
    QTest::newRow("read-only file") << WriteFault::ReadOnlyFile << 70
                                    << u"Run-Time Error 70 -Permission denied"_s << 0 << emulator;
#ifdef Q_OS_WIN
    // A drive letter that the machine does not have is a folder that is not there.
    QTest::newRow("a drive that does not exist")
        << WriteFault::NoDrive << 76 << invalidPath << 2 << MissingDriveRoot() + u"VGB"_s;
#else
    // Made on a small volume of root's own; Windows has no such volume to make.
    QTest::newRow("read-only folder")
        << WriteFault::ReadOnlyFolder << 70 << u"Run-Time Error 70 -Permission denied"_s << 0 << emulator;
    QTest::newRow("disk full") << WriteFault::DiskFull << 61 << u"Run-Time Error 61 -Disk full"_s << 0
                               << emulator;
#endif
}

void TestFaultsConfig::refusedWrite()
{
    QFETCH(WriteFault, fault);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(int, tabAfter);
    QFETCH(QString, folder);

    // The emulator folder as the user set it up earlier, with the file a previous OK wrote.
    // In the system's own form, as the settings dialog gives them.
    const QString emulator = QDir::toNativeSeparators(m_place->Path() + u"/VGB"_s);
    const QString config = emulator + QDir::separator() + u"VGB-DOS.CFG"_s;
    const QString program = emulator + QDir::separator() + u"vgb.exe"_s;
    QVERIFY(QDir().mkpath(emulator));

    // Root ignores file modes; it makes these faults on a small volume or a bound file instead.
    std::optional<SmallVolume> volume;
    if (RunningAsRoot() && (fault == WriteFault::ReadOnlyFolder || fault == WriteFault::DiskFull)) {
        volume.emplace(emulator, 64);
        if (!volume->Mounted())
            QSKIP(qPrintable(volume->Why()));
    }
    std::optional<ReadOnlyFile> readOnlyConfig;
    QVERIFY(WriteFile(config, kPrevious));
    QVERIFY(WriteFile(program, "MZ, the emulator's own program"));

    const QString folderText = folder.replace(u"<emulator>"_s, emulator)
                                   .replace(u"<program>"_s, program)
                                   .replace(u"<place>"_s, m_place->Path());
    if (fault == WriteFault::ReadOnlyFolder) {
        // A read-only volume lets nothing be written; a user's read-only folder would still let
        // its writable file be rewritten in place, so here the file is read-only too.
        QVERIFY(volume ? volume->RemountReadOnly() : setMode(emulator, 0555) && setMode(config, 0444));
    } else if (fault == WriteFault::ReadOnlyFile) {
        if (RunningAsRoot()) {
            readOnlyConfig.emplace(config);
            if (!readOnlyConfig->Made())
                QSKIP(qPrintable(readOnlyConfig->Why()));
        } else {
            QVERIFY(setMode(config, 0444));
        }
    } else if (fault == WriteFault::DiskFull) {
        if (!volume)
            QSKIP("a full disk can only be made by root, on a small volume of its own");
        QVERIFY(volume->Fill());
    }

    // The user's road: type the folder, press OK, read the message, find the dialog still open.
    QList<SeenMessage> seen;
    bool stillOpen = false;
    int tabShown = -1;
    WithSettingsDialog([&](windows::frmOptions &dialog) {
        dialog.TxtExelocation->setText(folderText);
        seen = PressOK(dialog);
        stillOpen = dialog.isVisible();
        tabShown = dialog.SSTab1->Tab();
    });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, message);
    QCOMPARE(seen.first().title, u"Tarvello"_s);
    QCOMPARE(seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.first().format, Qt::PlainText);
    QVERIFY(stillOpen);
    QCOMPARE(tabShown, tabAfter);
    // The settings were stored before the write; the first run is not over.
    QCOMPARE(ReadSetting(Keys::VgbFolder), folderText);
    QCOMPARE(ReadSetting(Keys::FirstTime), u"1"_s);

    // The writer itself says the same, with the number the dialog chose its message by.
    EmulatorOptions options;
    options.background = program;
    const platform::Outcome outcome = WriteEmulatorConfig(folderText, options);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.number(), number);
    if (number != 76)
        QCOMPARE(outcome.error().message(), message);

    readOnlyConfig.reset();
    if (!RunningAsRoot()) {
        QVERIFY(setMode(emulator, 0755));
        QVERIFY(setMode(config, 0644));
    }
    QCOMPARE(ReadFile(config), kPrevious);
    QCOMPARE(ReadFile(program), QByteArray("MZ, the emulator's own program"));
    QCOMPARE(HiddenEntries(emulator), QStringList());
    QCOMPARE(HiddenEntries(m_place->Path()), QStringList());
    QStringList files{u"VGB-DOS.CFG"_s, u"vgb.exe"_s};
    if (fault == WriteFault::DiskFull)
        files.insert(1, u"filler"_s);
    QCOMPARE(QDir(emulator).entryList(QDir::Files, QDir::Name), files);
    if (fault == WriteFault::MissingFolder)
        QVERIFY(!QFileInfo::exists(folderText));
}

#ifndef Q_OS_WIN
void TestFaultsConfig::notTheUsersFile_data()
{
    QTest::addColumn<QString>("kind");    // what stands where VGB-DOS.CFG is written
    QTest::addColumn<QString>("message"); // empty where OK writes
    const QString notAFile = u"Run-Time Error 75 -Path/File access error (not a regular file)"_s;
    const QString linkNotYours =
        u"Run-Time Error 70 -Permission denied (a symbolic link that is not yours)"_s;
    const QString fileNotYours =
        u"Run-Time Error 70 -Permission denied (a symbolic link to a file that is not yours)"_s;
    QTest::newRow("own link to own file: written through") << u"own link"_s << QString();
    QTest::newRow("FIFO") << u"fifo"_s << notAFile;
    QTest::newRow("socket") << u"socket"_s << notAFile;
    QTest::newRow("device") << u"device"_s << notAFile;
    QTest::newRow("link to a FIFO") << u"link to fifo"_s << notAFile;
    QTest::newRow("link to a device") << u"link to device"_s << notAFile;
    QTest::newRow("link to itself") << u"link loop"_s << notAFile;
    QTest::newRow("link to nothing") << u"dangling link"_s << notAFile;
    QTest::newRow("another user's link to a file") << u"other's link"_s << linkNotYours;
    QTest::newRow("own link to another user's file") << u"link to other's file"_s << fileNotYours;
    QTest::newRow("own link through another user's link") << u"link through other's link"_s << linkNotYours;
}

void TestFaultsConfig::notTheUsersFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString emulator = m_place->Path() + u"/VGB"_s;
    const QString elsewhere = m_place->Path() + u"/elsewhere"_s; // where the links point
    const QString config = emulator + u"/VGB-DOS.CFG"_s;
    const QString target = elsewhere + u"/passwd"_s;
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(WriteFile(target, kPrevious));
    const auto link = [](const QString &to, const QString &at) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
    };

    const bool ownedByOthers = kind.contains(u"other's"_s);
    if (ownedByOthers && !RunningAsRoot())
        QSKIP("only root makes a file or a link of another user");
    if (kind == u"own link"_s || kind == u"other's link"_s) {
        QVERIFY(link(target, config));
        if (ownedByOthers)
            QVERIFY(giveToOtherUser(config));
    } else if (kind == u"link to other's file"_s) {
        QVERIFY(giveToOtherUser(target));
        QVERIFY(link(target, config));
    } else if (kind == u"link through other's link"_s) {
        const QString middle = elsewhere + u"/middle"_s;
        QVERIFY(link(target, middle));
        QVERIFY(giveToOtherUser(middle));
        QVERIFY(link(middle, config));
    } else if (kind == u"dangling link"_s) {
        QVERIFY(link(elsewhere + u"/nothing"_s, config));
    } else if (const QString why = MakeNonRegularFile(kind, config, elsewhere); !why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    const QString configBefore = FileKind(config);
    const QStringList elsewhereBefore =
        QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    bool stillOpen = false;
    const QList<SeenMessage> seen = OkWithFolder(emulator, stillOpen);

    QCOMPARE(FileKind(config), configBefore);
    QCOMPARE(HiddenEntries(emulator), QStringList());
    if (message.isEmpty()) {
        QCOMPARE(seen.size(), 0);
        QVERIFY(!stillOpen);
        QCOMPARE(ReadFile(target), PlainWrite(m_place->Path() + u"/plain"_s));
        return;
    }
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, message);
    QVERIFY(stillOpen);
    // Nothing was written anywhere: not the file at the end of the link, not beside it.
    QCOMPARE(ReadFile(target), kPrevious);
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), elsewhereBefore);
}

void TestFaultsConfig::othersFileOrFolder_data()
{
    // How the emulator folder and VGB-DOS.CFG are laid out; every folder may be written by
    // anyone and every file too, so that only their owners and links keep the write away.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("message");
    const QString fileNotYours = u"Run-Time Error 70 -Permission denied (a file that is not yours)"_s;
    const QString linkNotYours =
        u"Run-Time Error 70 -Permission denied (a symbolic link that is not yours)"_s;
    QTest::newRow("another user's file in that user's folder")
        << u"other's file in other's folder"_s << fileNotYours;
    QTest::newRow("another user's file in a folder that takes no new file")
        << u"other's file in a closed folder"_s << fileNotYours;
    QTest::newRow("another user's file in the user's own folder") << u"other's file"_s << fileNotYours;
    QTest::newRow("a hard link to another user's file") << u"hard link to other's file"_s << fileNotYours;
    QTest::newRow("the user's own file with a second hard link")
        << u"own file with two links"_s
        << u"Run-Time Error 70 -Permission denied (a file with more than one hard link)"_s;
    QTest::newRow("a new file in another user's folder")
        << u"other's empty folder"_s
        << u"Run-Time Error 70 -Permission denied (a folder that is not yours)"_s;
    QTest::newRow("the emulator folder is another user's link into that user's folder")
        << u"other's link to other's folder"_s << linkNotYours;
    QTest::newRow("the emulator folder is another user's link into a folder of root's")
        << u"other's link to root's folder"_s << linkNotYours;
    QTest::newRow("a link of another user's on the way to the folder")
        << u"other's link above the folder"_s << linkNotYours;
}

void TestFaultsConfig::othersFileOrFolder()
{
    QFETCH(QString, layout);
    QFETCH(QString, message);
    const bool needsOther = layout.contains(u"other's"_s);
    if (needsOther && !RunningAsRoot())
        QSKIP("only root makes a file, folder or link of another user");
    const uid_t other = kOtherUser;
    const QString root = m_place->Path() + u"/tree"_s;
    const QString own = root + u"/own"_s;       // the user's own folder
    const QString theirs = root + u"/theirs"_s; // another user's folder
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QDir().mkpath(theirs));
    QVERIFY(setModeOf(own, 0777) && setModeOf(theirs, 0777));
    QVERIFY(giveTo(theirs, RunningAsRoot() ? other : ::geteuid()));
    const auto link = [](const QString &to, const QString &at) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
    };
    const auto file = [](const QString &path, uid_t owner) {
        return WriteFile(path, kPrevious) && setModeOf(path, 0666) && giveTo(path, owner);
    };

    QString emulator = theirs; // the folder typed into the settings
    if (layout == u"other's file in other's folder"_s) {
        QVERIFY(file(theirs + u"/VGB-DOS.CFG"_s, other));
    } else if (layout == u"other's file in a closed folder"_s) {
        QVERIFY(file(theirs + u"/VGB-DOS.CFG"_s, other));
        QVERIFY(setModeOf(theirs, 0555));
    } else if (layout == u"other's file"_s) {
        emulator = own;
        QVERIFY(file(own + u"/VGB-DOS.CFG"_s, other));
    } else if (layout == u"hard link to other's file"_s) {
        emulator = own;
        QVERIFY(file(theirs + u"/passwd"_s, other));
        QCOMPARE(::link(QFile::encodeName(theirs + u"/passwd"_s).constData(),
                        QFile::encodeName(own + u"/VGB-DOS.CFG"_s).constData()),
                 0);
    } else if (layout == u"own file with two links"_s) {
        emulator = own;
        QVERIFY(file(root + u"/kept elsewhere"_s, ::geteuid()));
        QCOMPARE(::link(QFile::encodeName(root + u"/kept elsewhere"_s).constData(),
                        QFile::encodeName(own + u"/VGB-DOS.CFG"_s).constData()),
                 0);
    } else if (layout == u"other's empty folder"_s) {
        // Nothing there yet: the file would be made in the other user's folder.
    } else if (layout == u"other's link to other's folder"_s) {
        emulator = own + u"/VGB"_s;
        QVERIFY(file(theirs + u"/VGB-DOS.CFG"_s, other));
        QVERIFY(link(theirs, emulator));
        QVERIFY(giveTo(emulator, other));
    } else if (layout == u"other's link to root's folder"_s) {
        const QString roots = root + u"/root's"_s; // this test's own folder, made by root
        QVERIFY(QDir().mkpath(roots));
        QVERIFY(file(roots + u"/VGB-DOS.CFG"_s, 0));
        emulator = theirs + u"/VGB"_s;
        QVERIFY(link(roots, emulator));
        QVERIFY(giveTo(emulator, other));
    } else if (layout == u"other's link above the folder"_s) {
        QVERIFY(QDir().mkpath(own + u"/games/VGB"_s));
        QVERIFY(file(own + u"/games/VGB/VGB-DOS.CFG"_s, ::geteuid()));
        QVERIFY(link(own + u"/games"_s, theirs + u"/games"_s));
        QVERIFY(giveTo(theirs + u"/games"_s, other));
        emulator = theirs + u"/games/VGB"_s;
    } else {
        QFAIL(qPrintable(layout));
    }
    const QStringList before = TreeOf(root);

    bool stillOpen = false;
    const QList<SeenMessage> seen = OkWithFolder(emulator, stillOpen);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, message);
    QVERIFY(stillOpen);
    // Nothing was written, made or replaced anywhere in the tree.
    QCOMPARE(TreeOf(root), before);
    QVERIFY(setModeOf(theirs, 0777));
}

void TestFaultsConfig::swappedWhileWritten()
{
    // Another program swaps VGB-DOS.CFG for a FIFO and for a link to another FIFO elsewhere, over
    // and over, while OK writes it: what a write replaces is only ever the user's file, so the
    // FIFOs and the link stay what they are, and every write either took or said why.
    const QString emulator = m_place->Path() + u"/VGB"_s;
    const QString spare = m_place->Path() + u"/spare"_s;
    const QString config = emulator + u"/VGB-DOS.CFG"_s, target = spare + u"/target"_s;
    const QString fifo = spare + u"/fifo"_s, link = spare + u"/link"_s;
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(spare));
    QVERIFY(WriteFile(config, kPrevious));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray at = QFile::encodeName(config);
    const QByteArray partners[] = {QFile::encodeName(fifo), QFile::encodeName(link)};
    if (::renameat2(AT_FDCWD, partners[0].constData(), AT_FDCWD, at.constData(), RENAME_EXCHANGE) != 0)
        QSKIP("the file system cannot exchange two names");
    QCOMPARE(::renameat2(AT_FDCWD, partners[0].constData(), AT_FDCWD, at.constData(), RENAME_EXCHANGE), 0);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int swap = 0; swap < 400000 && !done; ++swap)
            ::renameat2(AT_FDCWD, partners[swap % 4 / 2].constData(), AT_FDCWD, at.constData(),
                        RENAME_EXCHANGE);
    });
    EmulatorOptions options;
    QMap<int, int> outcomes; // by error number, 0 for a write that took
    for (int round = 0; round < 300; ++round) {
        options.volume = QString::number(round % 16);
        const platform::Outcome written = WriteEmulatorConfig(emulator, options);
        ++outcomes[written.ok() ? 0 : written.number()];
    }
    done = true;
    swapper.join();

    // Whatever order the swaps left them in, the FIFO and the link are still there, once each:
    // under their three names, or, where a write lost a race with two swaps at once, under the
    // side name that the write left them in rather than remove them.
    QStringList kinds{FileKind(config), FileKind(fifo), FileKind(link)};
    for (const QString &hidden : HiddenEntries(emulator))
        kinds << FileKind(emulator + u'/' + hidden);
    QCOMPARE(kinds.count(u"FIFO"_s), 1);
    QCOMPARE(kinds.count(u"link to FIFO"_s), 1);
    QVERIFY(kinds.count(u"file"_s) >= 1);
    QCOMPARE(kinds.size(), 3 + HiddenEntries(emulator).size());
    QCOMPARE(FileKind(target), u"FIFO"_s);
    QCOMPARE(HiddenEntries(spare), QStringList());
    QVERIFY2(outcomes.contains(0), qPrintable(QString::number(outcomes.size())));
    for (const int number : outcomes.keys())
        QVERIFY2(number == 0 || number == 70 || number == 75, qPrintable(QString::number(number)));
}

void TestFaultsConfig::writtenInPlace_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("writable file") << true;
    QTest::newRow("read-only file") << false;
}

void TestFaultsConfig::writtenInPlace()
{
    // A folder where no new file can be made, so no temporary file for a safe replace: the
    // file itself, where it may be written, is rewritten where it is.
    QFETCH(bool, fileWritable);
    const QString emulator = m_place->Path() + u"/VGB"_s;
    const QString config = emulator + u"/VGB-DOS.CFG"_s;
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(WriteFile(config, kPrevious));
    const QByteArray expected = PlainWrite(m_place->Path() + u"/plain"_s);
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(config).constData(), &before), 0);

    std::optional<FileModesObeyed> modes;
    modes.emplace();
    if (!modes->Made())
        QSKIP(qPrintable(modes->Why()));
    QVERIFY(setMode(emulator, 0555));
    QVERIFY(setMode(config, fileWritable ? 0644 : 0444));
    QVERIFY(!QFile(emulator + u"/probe"_s).open(QIODevice::WriteOnly)); // the folder takes no file

    bool stillOpen = false;
    const QList<SeenMessage> seen = OkWithFolder(emulator, stillOpen);
    modes.reset();
    QVERIFY(setMode(emulator, 0755));

    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(config).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(HiddenEntries(emulator), QStringList());
    if (fileWritable) {
        QCOMPARE(seen.size(), 0);
        QVERIFY(!stillOpen);
        QCOMPARE(ReadFile(config), expected);
    } else {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().text, u"Run-Time Error 70 -Permission denied"_s);
        QVERIFY(stillOpen);
        QCOMPARE(ReadFile(config), kPrevious);
    }
}
#endif

TARVELLO_TEST_MAIN(TestFaultsConfig)
#include "tst_faults_config.moc"
