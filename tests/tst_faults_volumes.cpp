// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A mounted volume that does not answer (a network volume whose server went away, made here by
// a FUSE volume that answers no call) or answers slowly. The main window starts and works beside
// it, the drive list shows it, and picking it or a folder on it ends in the drive's or the
// folder's error within VolumeSilenceLimit and a second, the lists staying where they were.
// Asking again starts no new call on it; a slow volume that does answer works as any other, and
// so does one that takes seconds for its first answer, as a disk spinning up.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/drives.h"
#include "platform/folder_listing.h"
#include "platform/user_settings.h"
#include "platform/volume_calls.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/settings_dialog_driver.h"
#include "tests/support/test_support.h"
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

#include <sys/mount.h>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;
using windows::Form1;

namespace {

// Before any thread starts: the volumes this test mounts are seen by nobody else.
const QString g_whyNoMounts = MountsOfItsOwn();

// The window answers again within the silence a volume is allowed, and a second.
constexpr qint64 kAboutTheLimit = platform::VolumeSilenceLimit.count() + 1000;

const QString kNotAnswering = u"Run-Time Error 68 -Device unavailable"_s;

// The child of closeWhileACallHangs: the folder it starts in, and what it prints past the wait.
constexpr const char *kChildFolder = "TARVELLO_HANGING_START";
constexpr const char *kWaitEnded = "the wait ended";

/// How the user starts the launch.
enum class Start {
    Enter,         // Enter on the cartridge in the file list
    CommandLine,   // the cartridge given on the command line
    Drop,          // the cartridge dropped on the window
    EmulatorThere, // Enter on a cartridge elsewhere, with the emulator's folder on the volume
    Linked         // Enter on a cartridge reached through a link beside the emulator's folder
};

} // namespace

class TestFaultsVolumes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void whichMountsAreDrives_data();
    void whichMountsAreDrives();
    void startsBesideASilentVolume_data();
    void startsBesideASilentVolume();
    void startsWithAMountBelowASilentVolume();
    void otherFoldersBesideASilentVolume_data();
    void otherFoldersBesideASilentVolume();
    void silentDriveIsNotReady();
    void folderOnAVolumeThatFallsSilent();
    void launchBesideASilentVolume_data();
    void launchBesideASilentVolume();
    void settingsOkWithTheEmulatorThere();
    void helpWithTheEmulatorThere();
    void searchPathThroughASilentVolume();
    void settingsStoreOnASilentVolume_data();
    void settingsStoreOnASilentVolume();
    void deleteGivenUp();
    void closeWhileACallHangs();
    void toolTipOnAVolumeThatFallsSilent();
    void slowVolumeStillWorks_data();
    void slowVolumeStillWorks();
    void slowFolderWithoutEntryTypes();
    void launchOnASlowVolume_data();
    void launchOnASlowVolume();

private:
    /// The stand-in volume mounted in the test's folder, or the reason to skip.
    std::unique_ptr<StandInVolume> Mount(const QString &mode, const QString &name = u"remote"_s);
    std::unique_ptr<Form1> OpenWindow();
    /// Picks the drive in the drive list as the user does, after opening the list.
    void PickDrive(Form1 &form, const QString &drive);
    /// The window answers at once (About opens and closes); then the volume answers again, and
    /// every call that waited for it has ended.
    void WindowThenVolumeAnswer(Form1 &form, StandInVolume &volume);
    /// What a launch starts, recording its start: vgb.exe itself in the emulator's folder, or for
    /// a DOS vgb.exe there, a DOSBox first on the search path. Returns the emulator's folder.
    QString StandInEmulator(bool dos, std::optional<StandInProgram> &launched);

    std::optional<TestPlace> m_place;
    QByteArray m_searchPath;
    QString m_start;
    QString m_mountPoint;
};

void TestFaultsVolumes::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestFaultsVolumes::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    const QString root = m_place->CanonicalPath();
    m_start = root + u"/start"_s;
    m_mountPoint = root + u"/remote"_s;
    m_searchPath = qgetenv("PATH");
    QVERIFY(QDir().mkpath(m_start));
    QVERIFY(WriteFile(m_start + u"/mario.gb"_s, "cartridge"));
    QVERIFY(QDir::setCurrent(m_start));
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s));
    QVERIFY(WriteSetting(Keys::LastDir, m_start));
}

void TestFaultsVolumes::cleanup()
{
    qputenv("PATH", m_searchPath);
    EndWindowTest();
    m_place.reset();
}

std::unique_ptr<StandInVolume> TestFaultsVolumes::Mount(const QString &mode, const QString &name)
{
    if (!g_whyNoMounts.isEmpty())
        return nullptr;
    m_mountPoint = m_place->CanonicalPath() + u'/' + name;
    auto volume = std::make_unique<StandInVolume>(QStringLiteral(TARVELLO_SILENT_VOLUME), m_mountPoint, mode);
    // Mounted before the window starts, as for a program started after the mount; the drive
    // layer keeps what it read earlier in this process until it reads the volumes again.
    platform::refreshVolumes();
    return volume;
}

std::unique_ptr<Form1> TestFaultsVolumes::OpenWindow()
{
    auto form = std::make_unique<Form1>();
    CheckListModels(*form);
    form->ShowModeless();
    return form;
}

void TestFaultsVolumes::PickDrive(Form1 &form, const QString &drive)
{
    form.Drive1->showPopup(); // reads the volumes again, as opening the list does
    form.Drive1->hidePopup();
    form.Drive1->setCurrentIndex(form.Drive1->findText(drive));
}

void TestFaultsVolumes::WindowThenVolumeAnswer(Form1 &form, StandInVolume &volume)
{
    OnNextModal([](QWidget *shown) { shown->close(); });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QVERIFY(AllModalsAnswered());

    volume.SetMode(u"answer"_s);
    QTRY_COMPARE_WITH_TIMEOUT(volume.WaitingCalls(), 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::volumeBusy(m_mountPoint), 20000);
}

QString TestFaultsVolumes::StandInEmulator(bool dos, std::optional<StandInProgram> &launched)
{
    const QString emulator = m_place->CanonicalPath() + u"/emulator"_s;
    const QString tools = m_place->CanonicalPath() + u"/tools"_s;
    if (!QDir().mkpath(emulator) || !QDir().mkpath(tools))
        return QString();
    if (!dos) {
        launched.emplace(emulator, u"vgb.exe"_s);
        return emulator;
    }
    // A 64-byte MZ header with no PE header behind it: a DOS program, which DOSBox runs.
    if (!WriteFile(emulator + u"/vgb.exe"_s, QByteArray("MZ") + QByteArray(62, '\0')))
        return QString();
    launched.emplace(tools, u"dosbox"_s,
                     "if [ \"$1\" = --version ]; then echo 'DOSBox version 0.74-3'; exit 0; fi\n");
    qputenv("PATH", QFile::encodeName(tools) + ':' + m_searchPath);
    return emulator;
}

#define MOUNT_OR_SKIP(volume, mode)                                                                          \
    const std::unique_ptr<StandInVolume> volume = Mount(mode);                                               \
    if (!volume)                                                                                             \
        QSKIP(qPrintable(g_whyNoMounts));                                                                    \
    if (!volume->Mounted())                                                                                  \
    QSKIP(qPrintable(volume->Why()))

void TestFaultsVolumes::whichMountsAreDrives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("tmpfs") << u"tmpfs"_s << u"disk"_s << true;
    QTest::newRow("blank and backslash in the mount point") << u"tmpfs"_s << u"my disk\\2"_s << true;
    QTest::newRow("proc, known by its type") << u"proc"_s << u"proc"_s << false;
    QTest::newRow("a file bound over a file") << u"file"_s << u"hosts"_s << false;
}

void TestFaultsVolumes::whichMountsAreDrives()
{
    // The drive list knows each mount from the kernel's list alone, without asking it anything.
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    if (!g_whyNoMounts.isEmpty())
        QSKIP(qPrintable(g_whyNoMounts));
    const QString point = m_place->CanonicalPath() + u'/' + name;
    const QByteArray at = QFile::encodeName(point);
    int mounted = -1;
    if (kind == u"file"_s) {
        QVERIFY(WriteFile(point, "127.0.0.1 localhost\n"));
        QVERIFY(WriteFile(point + u".source"_s, "127.0.0.1 localhost\n"));
        mounted = ::mount(QFile::encodeName(point + u".source"_s).constData(), at.constData(), nullptr,
                          MS_BIND, nullptr);
    } else {
        QVERIFY(QDir().mkpath(point));
        mounted = ::mount("tarvello-test", at.constData(), kind.toLatin1().constData(), 0, nullptr);
    }
    if (mounted != 0)
        QSKIP(qPrintable(u"cannot mount it: "_s + QString::fromLocal8Bit(std::strerror(errno))));
    platform::refreshVolumes();
    QStringList roots;
    for (const platform::Volume &volume : platform::volumes())
        roots << volume.root;
    ::umount2(at.constData(), MNT_DETACH);
    platform::refreshVolumes();
    QVERIFY2(roots.contains(point) == listed, qPrintable(roots.join(u", "_s)));
}

void TestFaultsVolumes::startsBesideASilentVolume_data()
{
    QTest::addColumn<bool>("lastOnTheVolume"); // the folder the last run ended in is on it
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("last folder elsewhere") << false << QStringList();
    QTest::newRow("last folder on the silent volume")
        << true << QStringList{QString(Messages::DriveNotReady)};
}

void TestFaultsVolumes::startsBesideASilentVolume()
{
    QFETCH(bool, lastOnTheVolume);
    QFETCH(QStringList, messages);
    MOUNT_OR_SKIP(volume, u"silent"_s);
    QVERIFY(!volume->AnswersWithin(1500));            // the fault is real: the volume does not answer
    const int waitingBefore = volume->WaitingCalls(); // that look still waits
    if (lastOnTheVolume)
        QVERIFY(WriteSetting(Keys::LastDir, m_mountPoint + u"/games"_s));

    QList<SeenMessage> seen;
    for (int i = 0; i < messages.size(); ++i)
        AnswerNextMessage(seen);
    QElapsedTimer clock;
    clock.start();
    const auto form = OpenWindow();
    qInfo("the window was shown after %lld ms", clock.elapsed());
    QVERIFY(form->isVisible());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QStringList texts;
    for (const SeenMessage &message : std::as_const(seen))
        texts << message.text;
    QCOMPARE(texts, messages);
    // The drive list shows the volume; the lists are on the start folder.
    QVERIFY(form->Drive1->findText(m_mountPoint) >= 0);
    QCOMPARE(form->Dir1->Path(), m_start);
    QCOMPARE(Listed(*form->File1), QStringList{u"mario.gb"_s});
    // The folder after the drive change asked nothing new of the volume that had not answered.
    QCOMPARE(volume->WaitingCalls(), waitingBefore + (lastOnTheVolume ? 1 : 0));
    form->close();
}

void TestFaultsVolumes::startsWithAMountBelowASilentVolume()
{
    // A disk mounted in a folder of the network volume, which then stops answering: the start
    // looks at every mount, and the one below the silent volume is not reached through it.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const QString below = m_mountPoint + u"/games/inner"_s;
    const QByteArray belowBytes = QFile::encodeName(below);
    if (::mount("tarvello-test", belowBytes.constData(), "tmpfs", 0, nullptr) != 0)
        QSKIP(
            qPrintable(u"cannot mount below the volume: "_s + QString::fromLocal8Bit(std::strerror(errno))));
    volume->SetMode(u"silent"_s);
    QVERIFY(!volume->AnswersWithin(1500)); // the fault is real
    // From the start's first look at the mounts.
    QElapsedTimer clock;
    clock.start();
    platform::refreshVolumes();
    const auto form = OpenWindow();
    qInfo("the window was shown after %lld ms", clock.elapsed());
    QVERIFY(form->isVisible());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QVERIFY(form->Drive1->findText(below) >= 0);
    QCOMPARE(form->Dir1->Path(), m_start);
    form->close();
    volume->SetMode(u"answer"_s);
    QTRY_COMPARE_WITH_TIMEOUT(volume->WaitingCalls(), 0, 20000);
    ::umount2(belowBytes.constData(), MNT_DETACH);
}

void TestFaultsVolumes::otherFoldersBesideASilentVolume_data()
{
    QTest::addColumn<QString>("name"); // the mount point's name
    QTest::addColumn<bool>("link");    // the call goes through a link into the volume
    QTest::newRow("link") << u"remote"_s << true;
    QTest::newRow("oddname") << u"r\u00e9seau partag\u00e9\\1"_s << false;
}

void TestFaultsVolumes::otherFoldersBesideASilentVolume()
{
    // A call into a volume that stopped answering, through a link on another volume or at a
    // mount point whose name the kernel writes escaped, waits for that volume, which is the one
    // not ready; the other folders of the start's volume answer as ever.
    QFETCH(QString, name);
    QFETCH(bool, link);
    const std::unique_ptr<StandInVolume> volume = Mount(u"answer"_s, name);
    if (!volume)
        QSKIP(qPrintable(g_whyNoMounts));
    if (!volume->Mounted())
        QSKIP(qPrintable(volume->Why()));
    QString into = m_mountPoint + u"/games"_s;
    if (link) {
        QVERIFY(QDir().mkpath(m_place->CanonicalPath() + u"/links"_s));
        into = m_place->CanonicalPath() + u"/links/network"_s;
        QVERIFY(QFile::link(m_mountPoint + u"/games"_s, into));
    }
    QVERIFY(platform::readFolder(into));
    volume->SetMode(u"silent"_s);
    QElapsedTimer clock;
    clock.start();
    const platform::Result<platform::FolderListing> through = platform::readFolder(into);
    qInfo("given up after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QVERIFY(!through);
    QCOMPARE(through.error().number, 68);
    QVERIFY(platform::volumeBusy(m_mountPoint));
    const platform::Result<platform::FolderListing> beside = platform::readFolder(m_start);
    QVERIFY(beside);
    QVERIFY(beside.value().files(platform::NamePattern(u"*.gb"_s)).contains(u"mario.gb"_s));
    // A second call there ends at once: it leads to the volume still waited for.
    clock.restart();
    QVERIFY(!platform::readFolder(into + u"/inner"_s));
    QVERIFY(clock.elapsed() < platform::VolumeSilenceLimit.count());
    volume->SetMode(u"answer"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::volumeBusy(m_mountPoint), 20000);
    QVERIFY(platform::readFolder(into));
}

void TestFaultsVolumes::silentDriveIsNotReady()
{
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    const QString driveBefore = form->Drive1->Drive();
    volume->SetMode(u"silent"_s);

    // Picked three times: each ends in the message, and no new call is started on the volume
    // while the first still waits (the picks after the first are told at once).
    for (int pick = 1; pick <= 3; ++pick) {
        QList<SeenMessage> seen;
        AnswerNextMessage(seen);
        QElapsedTimer clock;
        clock.start();
        PickDrive(*form, m_mountPoint);
        qInfo("pick %d: told after %lld ms", pick, clock.elapsed());
        QVERIFY(clock.elapsed() < kAboutTheLimit);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QString(Messages::DriveNotReady));
        QCOMPARE(form->Drive1->Drive(), driveBefore);
        QCOMPARE(form->Dir1->Path(), m_start);
        QCOMPARE(Listed(*form->File1), QStringList{u"mario.gb"_s});
        QCOMPARE(volume->WaitingCalls(), 1);
    }
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    // Other volumes answer as ever meanwhile.
    QVERIFY(QDir().mkpath(m_start + u"/more"_s));
    QVERIFY(form->Dir1->SetPath(m_start + u"/more"_s));
    QCOMPARE(form->Dir1->Path(), m_start + u"/more"_s);

    // The server comes back: the call that waited ends, and the drive opens as any other.
    volume->SetMode(u"answer"_s);
    QTRY_COMPARE_WITH_TIMEOUT(volume->WaitingCalls(), 0, 20000);
    PickDrive(*form, m_mountPoint);
    QCOMPARE(form->Dir1->Path(), m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    form->close();
}

void TestFaultsVolumes::folderOnAVolumeThatFallsSilent()
{
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    QList<SeenMessage> seen;
    PickDrive(*form, m_mountPoint);
    QCOMPARE(form->Dir1->Path(), m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    const int games = static_cast<int>(Listed(*form->Dir1).indexOf(m_mountPoint + u"/games"_s));
    QVERIFY(games > 0);

    // The server goes away while its folder is shown; the user opens a folder on it.
    volume->SetMode(u"silent"_s);
    AnswerNextMessage(seen);
    QElapsedTimer clock;
    clock.start();
    DoubleClickRow(form->Dir1, games);
    qInfo("told after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Run-Time Error 68 -Device unavailable"_s);
    QCOMPARE(form->Dir1->Path(), m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QVERIFY(volume->WaitingCalls() <= 1);

    // Deleting a cartridge there asks first, then gives up at once, as the volume has not
    // answered its last call yet: the drive is not ready, and the list stays as it was.
    QVERIFY(SelectFile(form->File1, u"zelda.gb"_s));
    AnswerNextMessage(seen, QMessageBox::Yes);
    AnswerNextMessage(seen);
    clock.restart();
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Period);
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[1].text, u"Are you sure you want to delete zelda.gb?"_s);
    QCOMPARE(seen[2].text, QString(Messages::DriveNotReady));
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QVERIFY(volume->WaitingCalls() <= 1);
    form->close();
}

void TestFaultsVolumes::toolTipOnAVolumeThatFallsSilent()
{
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    PickDrive(*form, m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    volume->SetMode(u"silent"_s);

    // The pointer rests on the cartridge: its header is asked for, and the window goes on.
    const QPoint at = form->File1->visualRect(form->File1->model()->index(0, 0)).center();
    const QPoint global = form->File1->viewport()->mapToGlobal(at);
    QCursor::setPos(global);
    QSignalSpy answered(form->File1, &windows::FileList::ToolTipAnswered);
    QHelpEvent event(QEvent::ToolTip, at, global);
    QApplication::sendEvent(form->File1->viewport(), &event);
    QCOMPARE(answered.size(), 0);
    bool aboutOpened = false;
    OnNextModal([&](QWidget *window) {
        aboutOpened = qobject_cast<windows::frmAbout *>(window) != nullptr;
        window->close();
    });
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QVERIFY(aboutOpened);
    QCOMPARE(answered.size(), 0); // the volume still has not answered

    // Given up once the volume has been silent for the limit: no tool tip.
    QVERIFY(answered.wait(int(kAboutTheLimit) + 5000));
    QCOMPARE(answered.first().first().toBool(), false);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(volume->WaitingCalls() <= 1);
    form->close();
}

void TestFaultsVolumes::slowVolumeStillWorks_data()
{
    QTest::addColumn<QString>("mode"); // the volume's pace once the window is open
    QTest::addColumn<int>("leastMs");  // the least a pick of the drive then takes
    QTest::newRow("half a second a call") << u"slow 0.5"_s << 500;
    QTest::newRow("1.5 s a call") << u"slow 1.5"_s << 1500;
    QTest::newRow("5 s for its first answer") << u"spinup 5"_s << 5000;
}

void TestFaultsVolumes::slowVolumeStillWorks()
{
    // Slow for every call, or for its first, but never silent for the whole limit.
    QFETCH(QString, mode);
    QFETCH(int, leastMs);
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    volume->SetMode(mode);
    QElapsedTimer clock;
    clock.start();
    PickDrive(*form, m_mountPoint);
    qInfo("the slow drive opened after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() >= leastMs); // the fault is real: the volume takes its time
    QCOMPARE(form->Dir1->Path(), m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});

    const int games = static_cast<int>(Listed(*form->Dir1).indexOf(m_mountPoint + u"/games"_s));
    QVERIFY(games > 0);
    DoubleClickRow(form->Dir1, games);
    QCOMPARE(form->Dir1->Path(), m_mountPoint + u"/games"_s);
    QCOMPARE(Listed(*form->File1), QStringList{u"tetris.gb"_s});
    QVERIFY(Listed(*form->Dir1).contains(m_mountPoint + u"/games/inner"_s));
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no message on the way
    form->close();
}

void TestFaultsVolumes::slowFolderWithoutEntryTypes()
{
    // A folder of 25 cartridges on a volume that tells no entry's type and takes half a second
    // for each call: listing it asks the volume about every entry, far longer than the silence
    // a volume is allowed, yet it answers all along. The window paints throughout, and the
    // listing comes back whole, without a message.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    PickDrive(*form, m_mountPoint);
    const int games = static_cast<int>(Listed(*form->Dir1).indexOf(m_mountPoint + u"/games"_s));
    QVERIFY(games > 0);
    DoubleClickRow(form->Dir1, games);
    const int many = static_cast<int>(Listed(*form->Dir1).indexOf(m_mountPoint + u"/games/many"_s));
    QVERIFY(many > 0);

    // The window is asked to paint again and again from elsewhere, as a window that is moved.
    std::atomic<bool> listing{true};
    QList<qint64> paints;
    QElapsedTimer clock;
    struct PaintTimes : QObject
    {
        PaintTimes(QList<qint64> &times, const QElapsedTimer &since) : times(times), since(since) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                times << since.elapsed();
            return false;
        }
        QList<qint64> &times;
        const QElapsedTimer &since;
    } paintTimes(paints, clock);
    form->installEventFilter(&paintTimes);
    QWidget *window = form.get();
    std::thread asker([&listing, window] {
        while (listing.load()) {
            QMetaObject::invokeMethod(
                window, [window] { window->update(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    volume->SetMode(u"slow 0.5"_s);
    clock.start();
    DoubleClickRow(form->Dir1, many);
    const qint64 elapsed = clock.elapsed();
    listing.store(false);
    asker.join(); // it never touches the volume
    form->removeEventFilter(&paintTimes);
    volume->SetMode(u"answer"_s);
    QCoreApplication::removePostedEvents(window, QEvent::MetaCall);

    qInfo("listed after %lld ms, %lld paints meanwhile", elapsed, qint64(paints.size()));
    QVERIFY(elapsed > platform::VolumeSilenceLimit.count()); // the fault is real: longer than the limit
    QCOMPARE(form->Dir1->Path(), m_mountPoint + u"/games/many"_s);
    QCOMPARE(Listed(*form->File1).size(), 25);
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no message on the way
    // Never a second without a paint: the window did not freeze for the listing.
    qint64 longest = 0;
    qint64 last = 0;
    for (const qint64 at : std::as_const(paints)) {
        if (at > elapsed)
            break;
        longest = qMax(longest, at - last);
        last = at;
    }
    longest = qMax(longest, elapsed - last);
    qInfo("longest time without a paint: %lld ms", longest);
    QVERIFY(longest < 1000);
    form->close();
}

void TestFaultsVolumes::launchOnASlowVolume_data()
{
    QTest::addColumn<QString>("mode"); // the volume's pace once the cartridge is selected
    QTest::addColumn<int>("leastMs");  // the least the launch then takes
    QTest::addColumn<bool>("dos");
    QTest::newRow("1.5 s a call") << u"slow 1.5"_s << 1500 << false;
    QTest::newRow("1.5 s a call, DOS") << u"slow 1.5"_s << 1500 << true;
    QTest::newRow("5 s for its first answer, DOS") << u"spinup 5"_s << 5000 << true;
}

void TestFaultsVolumes::launchOnASlowVolume()
{
    // The cartridge on a volume that answers every call late, or its first one only: the launch
    // waits for it as long as it answers, and starts the emulator without a message.
    QFETCH(QString, mode);
    QFETCH(int, leastMs);
    QFETCH(bool, dos);
    MOUNT_OR_SKIP(volume, u"answer"_s);
    std::optional<StandInProgram> launched;
    const QString emulator = StandInEmulator(dos, launched);
    QVERIFY(!emulator.isEmpty());
    QVERIFY(WriteSetting(Keys::VgbFolder, emulator));
    const auto form = OpenWindow();
    PickDrive(*form, m_mountPoint);
    QVERIFY(SelectFile(form->File1, u"zelda.gb"_s));
    volume->SetMode(mode);
    QElapsedTimer clock;
    clock.start();
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Return);
    qInfo("started after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() >= leastMs);         // the fault is real: the volume takes its time
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no message on the way
    const StartRecord started = launched->WaitForStart();
    QCOMPARE(started.arguments.contains(u"mount d "_s + m_mountPoint), dos);
    QCOMPARE(ReadSetting(Keys::LastFile), m_mountPoint + u"/zelda.gb"_s);
    volume->SetMode(u"answer"_s);
    form->close();
}

void TestFaultsVolumes::launchBesideASilentVolume_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<bool>("dos"); // vgb.exe is a DOS program, run by a stand-in DOSBox
    QTest::newRow("enter") << Start::Enter << false;
    QTest::newRow("commandline") << Start::CommandLine << false;
    QTest::newRow("drop") << Start::Drop << false;
    QTest::newRow("emulatorthere") << Start::EmulatorThere << false;
    QTest::newRow("linked") << Start::Linked << false;
    QTest::newRow("enterdos") << Start::Enter << true;
    QTest::newRow("commandlinedos") << Start::CommandLine << true;
    QTest::newRow("dropdos") << Start::Drop << true;
}

void TestFaultsVolumes::launchBesideASilentVolume()
{
    // The volume answered a moment ago, then its server went away: the launch is told as the
    // volume's error within the limit, the emulator is never started, not even once the volume
    // answers again, and the window answers meanwhile and after.
    QFETCH(Start, start);
    QFETCH(bool, dos);
    MOUNT_OR_SKIP(volume, u"answer"_s);
    // A DOS launch reads the DOS names of the cartridge's folder before DOSBox is started.
    std::optional<StandInProgram> launched;
    const QString emulator = StandInEmulator(dos, launched);
    QVERIFY(!emulator.isEmpty());
    QVERIFY(WriteSetting(Keys::VgbFolder, start == Start::EmulatorThere ? m_mountPoint : emulator));
    const auto form = OpenWindow();
    if (start == Start::Enter) {
        PickDrive(*form, m_mountPoint);
        QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    }
    // The cartridge's path lies on the emulator's volume up to the link, which leads into this one.
    const QString link = m_place->CanonicalPath() + u"/network"_s;
    if (start == Start::Linked) {
        QVERIFY(QFile::link(m_mountPoint, link));
        QVERIFY(form->Dir1->SetPath(link));
        QCOMPARE(form->File1->Path(), link);
        QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    }
    const bool onVolume = start == Start::Enter || start == Start::Linked;
    QVERIFY(SelectFile(form->File1, onVolume ? u"zelda.gb"_s : u"mario.gb"_s));
    volume->SetMode(u"silent"_s);

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    QElapsedTimer clock;
    clock.start();
    const QString cartridge = m_mountPoint + u"/zelda.gb"_s;
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(cartridge)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    switch (start) {
    case Start::Enter:
    case Start::EmulatorThere:
    case Start::Linked:
        form->File1->setFocus();
        QTest::keyClick(form->File1, Qt::Key_Return);
        break;
    case Start::CommandLine:
        form->OpenCartridge(cartridge);
        break;
    case Start::Drop:
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCoreApplication::sendEvent(form.get(), &drop);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, int(kAboutTheLimit) + 5000);
        break;
    }
    qInfo("told after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kNotAnswering);
    QVERIFY(!launched->HasStarted());
    // The call that hangs is one on the volume the link leads into, not on the emulator's.
    if (start == Start::Linked) {
        QVERIFY(platform::volumeBusy(m_mountPoint));
        QVERIFY(!platform::volumeBusy(emulator));
    }
    // The window answers at once; the server comes back: what was given up stays undone.
    WindowThenVolumeAnswer(*form, *volume);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!launched->HasStarted());
    if (dos) {
        // The volume answers again: the same cartridge now goes to DOSBox, on its own drive.
        form->OpenCartridge(cartridge);
        const StartRecord started = launched->WaitForStart();
        QVERIFY2(started.arguments.contains(u"mount d "_s + m_mountPoint),
                 qPrintable(started.arguments.join(u' ')));
        QCOMPARE(OpenWindows(form.get()).size(), 0);
    }
    form->close();
}

void TestFaultsVolumes::settingsOkWithTheEmulatorThere()
{
    // OK with the emulator's folder on a volume that stopped answering: the volume's error
    // within the limit, nothing written, and the dialog stays for another try.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    QVERIFY(WriteSetting(Keys::VgbFolder, m_mountPoint));
    const auto form = OpenWindow();
    volume->SetMode(u"silent"_s);
    QList<SeenMessage> seen;
    qint64 elapsed = 0;
    WithSettingsDialog([&](windows::frmOptions &dialog) {
        QElapsedTimer clock;
        clock.start();
        seen = PressOK(dialog);
        elapsed = clock.elapsed();
        QVERIFY(dialog.isVisible());
    });
    qInfo("told after %lld ms", elapsed);
    QVERIFY(elapsed < kAboutTheLimit);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kNotAnswering);
    volume->SetMode(u"answer"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::volumeBusy(m_mountPoint), 20000);
    QVERIFY(!QFile::exists(m_mountPoint + u"/VGB-DOS.CFG"_s));
    form->close();
}

void TestFaultsVolumes::helpWithTheEmulatorThere()
{
    // Help's look at the emulator's documentation on a volume that stopped answering: the
    // volume's error within the limit, and no viewer started.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const QString tools = m_place->CanonicalPath() + u"/tools"_s;
    QVERIFY(QDir().mkpath(tools));
    const StandInProgram viewer(tools, u"xdg-open"_s);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools) + ":/usr/bin:/bin");
    QVERIFY(WriteSetting(Keys::VgbFolder, m_mountPoint));
    volume->SetMode(u"silent"_s);
    QList<SeenMessage> seen;
    qint64 elapsed = 0;
    windows::frmHelp help(nullptr);
    const bool leftOpen = RunModal<windows::frmHelp>(help, [&](windows::frmHelp &shown) {
        AnswerNextMessage(seen);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(shown.cmdvgbtxt, Qt::LeftButton);
        elapsed = clock.elapsed();
    });
    qputenv("PATH", oldPath);
    QVERIFY(leftOpen);
    qInfo("told after %lld ms", elapsed);
    QVERIFY(elapsed < kAboutTheLimit);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kNotAnswering);
    QVERIFY(!viewer.HasStarted());
}

void TestFaultsVolumes::searchPathThroughASilentVolume()
{
    // A folder of the search path on a volume that stopped answering, before the viewer's own:
    // Help waits for it no longer than the limit, passes over it, and starts the viewer; the
    // window answers after.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const QString tools = m_place->CanonicalPath() + u"/tools"_s;
    const QString emulator = m_place->CanonicalPath() + u"/emulator"_s;
    QVERIFY(QDir().mkpath(tools));
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(WriteFile(emulator + u"/vgb.txt"_s, "VGB-DOS"));
    // The stand-in viewer's own commands are not looked for through the silent folder.
    const StandInProgram viewer(tools, u"xdg-open"_s, "PATH=/usr/bin:/bin\n");
    qputenv("PATH", QFile::encodeName(m_mountPoint + u"/games:"_s + tools) + ":/usr/bin:/bin");
    QVERIFY(WriteSetting(Keys::VgbFolder, emulator));
    const auto form = OpenWindow();
    volume->SetMode(u"silent"_s);
    qint64 elapsed = 0;
    windows::frmHelp help(nullptr);
    const bool leftOpen = RunModal<windows::frmHelp>(help, [&](windows::frmHelp &shown) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(shown.cmdvgbtxt, Qt::LeftButton);
        elapsed = clock.elapsed();
    });
    QVERIFY(leftOpen);
    qInfo("the viewer was started after %lld ms", elapsed);
    QVERIFY(elapsed >= platform::VolumeSilenceLimit.count()); // the fault is real: the folder was asked
    QVERIFY(elapsed < kAboutTheLimit);
    QCOMPARE(viewer.WaitForStart().arguments, QStringList{emulator + u"/vgb.txt"_s});
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no message
    WindowThenVolumeAnswer(*form, *volume);
    form->close();
}

void TestFaultsVolumes::settingsStoreOnASilentVolume_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("read") << u"read"_s;
    QTest::newRow("readmany") << u"readmany"_s;
    QTest::newRow("write") << u"write"_s;
    QTest::newRow("remove") << u"remove"_s;
}

void TestFaultsVolumes::settingsStoreOnASilentVolume()
{
    // The user's configuration folder on a volume that stopped answering: a value read there is
    // a value not stored, a change is the volume's error, each within the limit, the window
    // answering after, and nothing written, not even once the volume answers again.
    QFETCH(QString, call);
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    platform::redirectUserSettings(m_mountPoint);
    const platform::UserSettings store(u"Tarvello"_s);
    volume->SetMode(u"silent"_s);
    QElapsedTimer clock;
    clock.start();
    if (call == u"read"_s) {
        QCOMPARE(store.read(u"Options"_s, u"LastDir"_s), std::nullopt);
    } else if (call == u"readmany"_s) {
        QCOMPARE(store.readMany(u"Options"_s, {u"LastDir"_s, u"Start in"_s}),
                 (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
    } else {
        const platform::Outcome outcome = call == u"write"_s
                                              ? store.write(u"Options"_s, u"LastDir"_s, m_start)
                                              : store.remove(u"Options"_s, u"LastDir"_s);
        QVERIFY(!outcome);
        QCOMPARE(outcome.error().message(), kNotAnswering);
    }
    const qint64 elapsed = clock.elapsed();
    platform::redirectUserSettings(QString());
    qInfo("given up after %lld ms", elapsed);
    QVERIFY(elapsed >= platform::VolumeSilenceLimit.count()); // the fault is real: the volume was asked
    QVERIFY(elapsed < kAboutTheLimit);
    QVERIFY(platform::volumeBusy(m_mountPoint));
    WindowThenVolumeAnswer(*form, *volume);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QFileInfo::exists(m_mountPoint + u"/Tarvello"_s));
    form->close();
}

void TestFaultsVolumes::deleteGivenUp()
{
    // A delete whose volume falls silent: told as a drive that is not ready within the limit,
    // the list as it was; once the volume answers, the delete it had been sent is done, and the
    // list is read again and shows it.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    const auto form = OpenWindow();
    PickDrive(*form, m_mountPoint);
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QVERIFY(SelectFile(form->File1, u"zelda.gb"_s));
    volume->SetMode(u"silent"_s);
    QList<SeenMessage> seen;
    AnswerNextMessage(seen, QMessageBox::Yes);
    AnswerNextMessage(seen);
    QElapsedTimer clock;
    clock.start();
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Period);
    qInfo("told after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < kAboutTheLimit);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].text, u"Are you sure you want to delete zelda.gb?"_s);
    QCOMPARE(seen[1].text, QString(Messages::DriveNotReady));
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QCOMPARE(form->Dir1->Path(), m_mountPoint);

    volume->SetMode(u"answer"_s);
    QTRY_COMPARE_WITH_TIMEOUT(Listed(*form->File1), QStringList(), 20000);
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    form->close();
}

void TestFaultsVolumes::closeWhileACallHangs()
{
    // The program itself starts in a folder of the volume, which has stopped answering, and its
    // main window is closed while the start waits: the program is gone at once, but for the
    // thread the kernel keeps in the request it sent, which ends once the volume answers.
    MOUNT_OR_SKIP(volume, u"answer"_s);
    volume->SetMode(u"silent"_s);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), m_mountPoint + u"/games"_s);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    const QByteArray status = "/proc/" + QByteArray::number(child.processId()) + "/status";
    // Gone but for the stuck thread: the process's first thread has ended (a zombie).
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!ended && clock.elapsed() < kAboutTheLimit + 2000) {
        ended = ReadFile(QString::fromLatin1(status)).contains("State:\tZ") ||
                child.state() == QProcess::NotRunning;
        if (!ended)
            QTest::qWait(50);
    }
    qInfo("ended after %lld ms", clock.elapsed());
    QVERIFY(ended);
    QVERIFY(clock.elapsed() < kAboutTheLimit + 2000); // its own start, then the limit and a second
    volume->SetMode(u"answer"_s);
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!child.readAll().contains(kWaitEnded));
}

/// The program run as a child by closeWhileACallHangs: the main window starting in the folder
/// given, closed a second after it begins to load.
int RunChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    windows::ApplyProgramLook();
    TestPlace place;
    if (!place.IsValid() || !WriteSetting(Keys::FirstTime, u"0"_s) ||
        !WriteSetting(Keys::LastDir, qEnvironmentVariable(kChildFolder)))
        return 2;
    Form1 form;
    std::thread([window = &form] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        QCoreApplication::postEvent(window, new QCloseEvent);
    }).detach();
    form.ShowModeless();
    std::printf("%s\n", kWaitEnded);
    std::fflush(stdout);
    std::_Exit(3);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildFolder))
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    TestFaultsVolumes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_faults_volumes.moc"
