// VGB-DOS.CFG on a real file system that refuses it: a missing folder, a file named as the
// folder, a read-only folder, a read-only file and a full disk. Each shows its message at the
// settings dialog's OK, keeps the dialog open, and leaves the previous file as it was.

#include "core/emulator_config.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "support/settings_dialog_driver.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;

namespace {

const QByteArray kPrevious = "-video 3\r\n-sound 0\r\n-joystick 0\r\n(kept by the user)\r\n";

#ifdef Q_OS_WIN
// Windows has no file modes: a file is read-only by its attribute, which Qt sets from the
// owner's write permission; a folder's mode is left alone.
bool setMode(const QString &path, int mode)
{
    if (QFileInfo(path).isDir())
        return true;
    return QFile::setPermissions(path, (mode & 0200) ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner);
}
#else
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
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

private:
    std::unique_ptr<ScopedSettingsLocation> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFaultsConfig::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestFaultsConfig::init()
{
    m_settings = std::make_unique<ScopedSettingsLocation>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFaultsConfig::cleanup()
{
    QVERIFY(AllModalsAnswered());
    ForgetModalAnswers();
    QCOMPARE(OpenWindows().size(), 0);
    m_dir.reset();
    m_settings.reset();
}

void TestFaultsConfig::refusedWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tabAfter"); // the tab in front once the message is closed

    const QString invalidPath = Messages::SettingsInvalidPath;
    QTest::newRow("missing folder") << u"missing"_s << 76 << invalidPath << 2;
    QTest::newRow("the emulator folder is a file") << u"file"_s << 76 << invalidPath << 2;
    QTest::newRow("read-only file") << u"read-only file"_s << 70 << u"Run-Time Error 70 -Permission denied"_s
                                    << 0;
#ifdef Q_OS_WIN
    // A drive letter that the machine does not have is a folder that is not there.
    QTest::newRow("a drive that does not exist") << u"no drive"_s << 76 << invalidPath << 2;
#else
    // Made on a small volume of root's own; Windows has no such volume to make.
    QTest::newRow("read-only folder")
        << u"read-only folder"_s << 70 << u"Run-Time Error 70 -Permission denied"_s << 0;
    QTest::newRow("disk full") << u"full"_s << 61 << u"Run-Time Error 61 -Disk full"_s << 0;
#endif
}

void TestFaultsConfig::refusedWrite()
{
    QFETCH(QString, fault);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(int, tabAfter);

    // The emulator folder as the user set it up earlier, with the file a previous OK wrote.
    // In the system's own form, as the settings dialog gives them.
    const QString emulator = QDir::toNativeSeparators(m_dir->path() + u"/VGB"_s);
    const QString config = emulator + QDir::separator() + u"VGB-DOS.CFG"_s;
    const QString program = emulator + QDir::separator() + u"vgb.exe"_s;
    QVERIFY(QDir().mkpath(emulator));

#ifndef Q_OS_WIN
    // Root ignores file modes; it makes these faults on a small volume or a bound file instead.
    std::optional<SmallVolume> volume;
    if (runningAsRoot() && (fault == u"read-only folder"_s || fault == u"full"_s)) {
        volume.emplace(emulator, 64);
        if (!volume->mounted())
            QSKIP(qPrintable(volume->why()));
    }
    std::optional<ReadOnlyFile> readOnlyConfig;
#endif
    QVERIFY(writeFile(config, kPrevious));
    QVERIFY(writeFile(program, "MZ, the emulator's own program"));

    QString folderText = emulator;
    if (fault == u"missing"_s) {
        folderText = m_dir->path() + u"/VGB-DOS v.88"_s;
    } else if (fault == u"file"_s) {
        folderText = program; // the program picked where its folder was asked for
    }
#ifdef Q_OS_WIN
    if (fault == u"no drive"_s)
        folderText = missingDriveRoot() + u"VGB"_s;
    if (fault == u"read-only file"_s)
        QVERIFY(setMode(config, 0444));
#else
    if (fault == u"read-only folder"_s) {
        QVERIFY(volume ? volume->remountReadOnly() : setMode(emulator, 0555));
    } else if (fault == u"read-only file"_s) {
        if (runningAsRoot()) {
            readOnlyConfig.emplace(config);
            if (!readOnlyConfig->made())
                QSKIP(qPrintable(readOnlyConfig->why()));
        } else {
            QVERIFY(setMode(config, 0444));
        }
    } else if (fault == u"full"_s) {
        if (!volume)
            QSKIP("a full disk can only be made by root, on a small volume of its own");
        QVERIFY(volume->fill());
    }
#endif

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

#ifndef Q_OS_WIN
    readOnlyConfig.reset();
#endif
    if (!runningAsRoot()) {
        QVERIFY(setMode(emulator, 0755));
        QVERIFY(setMode(config, 0644));
    }
    QCOMPARE(readFile(config), kPrevious);
    QCOMPARE(readFile(program), QByteArray("MZ, the emulator's own program"));
    QCOMPARE(hiddenEntries(emulator), QStringList());
    QCOMPARE(hiddenEntries(m_dir->path()), QStringList());
    QStringList files{u"VGB-DOS.CFG"_s, u"vgb.exe"_s};
    if (fault == u"full"_s)
        files.insert(1, u"filler"_s);
    QCOMPARE(QDir(emulator).entryList(QDir::Files, QDir::Name), files);
    if (fault == u"missing"_s)
        QVERIFY(!QFileInfo::exists(folderText));
}

QTEST_MAIN(TestFaultsConfig)
#include "tst_faults_config.moc"
