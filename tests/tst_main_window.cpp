// The main window on real folders, a real settings store and a stand-in emulator: the load and
// its choice of folder, the greeting of a first run, drives that are not ready, "LastDir"
// following the lists, launches by Enter, double-click and button, and deleting a file.

#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/drives.h"
#include "support/list_helpers.h"
#include "support/modal_answers.h"
#include "support/test_support.h"
#include "windows/cheat_window.h"
#include "windows/main_window.h"
#include "windows/settings_dialog.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

// Stored values for a row of a table; a key left out is not stored at all.
using Stored = QList<std::pair<SettingKey, QString>>;

void DoubleClickRow(QAbstractItemView *view, int row)
{
    const QRect place = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place.center());
}

// A path in the system's own form, as the lists give it ("\\" on Windows, once between names).
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// The drive list's text, without its label, for the drive of the path ("c:" on Windows).
QString ListedDrive(const QString &path)
{
    const std::optional<platform::Volume> volume = platform::volumeNamed(platform::driveOf(path));
    return volume ? platform::driveText({volume->root, QString()}) : u"<no drive for "_s + path + u'>';
}

QString ClassOf(const QWidget *window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

} // namespace

// A second drive with a folder of the test's own on it: on Windows another of the machine's
// drives (Wine's Z:), elsewhere a folder that the drive list takes as a volume of its own.
class OtherDrive
{
public:
    explicit OtherDrive(const QString &volumeFolder)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(volumeFolder);
        if (otherDriveTmp().isEmpty())
            return;
        m_dir.emplace(otherDriveTmp() + u"/tst_main_window-XXXXXX"_s);
        folder = Native(QDir(m_dir->path()).canonicalPath());
        if (const std::optional<platform::Volume> volume = platform::volumeNamed(folder.left(2)))
            text = platform::driveText(*volume);
#else
        QDir().mkpath(volumeFolder);
        m_volume.emplace(volumeFolder);
        folder = volumeFolder;
        text = m_volume->text();
#endif
    }

    bool made() const { return !text.isEmpty(); }

    QString folder; // the test's own folder on it; on POSIX the volume's root
    QString text;   // the drive list's text for the drive

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<ScopedTestVolume> m_volume;
};

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void firstRunGreetsAndSetsUpBeforeShowing();
    void startupFolder_data();
    void startupFolder();
    void startupDriveNotReady();
    void startupOnAnotherDrive();
    void lastDirFollowsEveryChange();
    void userPicksADriveThatIsNotReady();
    void folderThatCannotBeOpened_data();
    void folderThatCannotBeOpened();
#ifndef Q_OS_WIN
    // File modes and a read-only volume; the registry has no such fault.
    void storeThatCannotBeWrittenAtLoad();
#endif
    void launch_data();
    void launch();
    void launchWithCheatCodes();
    void launchWithNothingSelected_data();
    void launchWithNothingSelected();
    void deleteRequest_data();
    void deleteRequest();
    void deleteKeyDeletesNothing();
    void settingsAndAboutButtons();

private:
    void Store(const Stored &values);
    /// A drive that is not ready: a letter the machine does not have, or elsewhere a volume
    /// whose folder is not there.
    QString UnpluggedRoot() const;
    std::unique_ptr<Form1> OpenWindow(const Stored &values);

    std::unique_ptr<ScopedSettingsLocation> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_start;
    QString m_processFolder;
};

void TestMainWindow::initTestCase()
{
    ApplyProgramLook();
    m_processFolder = QDir::currentPath();
}

void TestMainWindow::init()
{
    m_settings = std::make_unique<ScopedSettingsLocation>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = Native(QDir(m_dir->path()).canonicalPath());
    m_start = Native(m_root + u"/start"_s);
    QVERIFY(QDir().mkpath(m_start));
    // The lists start on the process's current folder; every test starts from its own.
    QVERIFY(QDir::setCurrent(m_start));
}

void TestMainWindow::cleanup()
{
    QVERIFY(AllModalsAnswered());
    ForgetModalAnswers();
    QDir::setCurrent(m_processFolder);
    QCOMPARE(OpenWindows().size(), 0);
    m_dir.reset();
    m_settings.reset();
}

QString TestMainWindow::UnpluggedRoot() const
{
#ifdef Q_OS_WIN
    return missingDriveRoot();
#else
    return Native(m_root + u"/unplugged"_s);
#endif
}

void TestMainWindow::Store(const Stored &values)
{
    for (const auto &[key, value] : values)
        QVERIFY(WriteSetting(key, value).ok());
}

std::unique_ptr<Form1> TestMainWindow::OpenWindow(const Stored &values)
{
    Store(values);
    auto form = std::make_unique<Form1>();
    form->ShowModeless();
    return form;
}

void TestMainWindow::layout()
{
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}});
    QCOMPARE(form->windowTitle(), u"Tarvello"_s);
    QCOMPARE(form->size(), QSize(TwipsToPixels(4680), TwipsToPixels(3495)));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->Command1->text(), u"Load the selected game"_s);
    QCOMPARE(form->Command2->text(), u"Settings"_s);
    QCOMPARE(form->Command3->text(), u"About"_s);
    QCOMPARE(form->File1->Pattern(), u"*.gb"_s);
    QCOMPARE(form->Dir1->geometry(),
             QRect(TwipsToPixels(120), TwipsToPixels(480), TwipsToPixels(1455), TwipsToPixels(1665)));

    // Centred on the screen, and the focus on "Load the selected game", then on round.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QRect screen = form->screen()->geometry();
    // Before the window is first shown its frame is not known yet: centred up to the frame.
    const QMargins frame = form->windowHandle()->frameMargins();
    QVERIFY(qAbs(form->frameGeometry().center().x() - screen.center().x()) <=
            frame.left() + frame.right() + 1);
    QVERIFY(qAbs(form->frameGeometry().center().y() - screen.center().y()) <=
            frame.top() + frame.bottom() + 1);
    QCOMPARE(QApplication::focusWidget(), form->Command1);
    const QList<QWidget *> order{form->Command2, form->Command3, form->Drive1,
                                 form->Dir1,     form->File1,    form->Command1};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    form->close();
}

void TestMainWindow::firstRunGreetsAndSetsUpBeforeShowing()
{
    Form1 form;
    QStringList happened;
    OnNextModal([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        happened << (box ? box->text() : ClassOf(window));
        QVERIFY(!form.isVisible());
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    OnNextModal([&](QWidget *window) {
        happened << ClassOf(window);
        QVERIFY(!form.isVisible());
        // The lists are already where the load put them.
        QCOMPARE(form.Dir1->Path(), ProgramFolder());
        window->close();
    });
    form.ShowModeless();

    QCOMPARE(happened, QStringList({QString(Messages::Welcome), u"tarvello::windows::frmOptions"_s}));
    QVERIFY(form.isVisible());
    QCOMPARE(form.StartupDir, ProgramFolder());
    QCOMPARE(form.Dir1->Path(), ProgramFolder());
    QCOMPARE(form.File1->Path(), ProgramFolder());
    QCOMPARE(form.Drive1->Drive().section(u" ["_s, 0, 0), ListedDrive(ProgramFolder()));
    QCOMPARE(ReadSetting(Keys::LastDir), ProgramFolder());
    // Closed without OK: the next start greets again.
    QCOMPARE(ReadSetting(Keys::FirstTime), u"1"_s);
    form.close();
}

void TestMainWindow::startupFolder_data()
{
    QTest::addColumn<std::optional<QString>>("alwaysFolder");
    QTest::addColumn<std::optional<QString>>("startIn");
    QTest::addColumn<std::optional<QString>>("lastDir");
    QTest::addColumn<QString>("opened"); // "start": where the lists started; else under the test folder
    QTest::addColumn<QString>("startupDir");

    const std::optional<QString> none;
    const auto in = [](const char *name) { return std::optional<QString>(QString::fromLatin1(name)); };
    QTest::newRow("Always folder missing: LastDir")
        << none << in("fixed") << in("last") << u"last"_s << u"last"_s;
    QTest::newRow("Always folder empty: LastDir")
        << in("") << in("fixed") << in("last") << u"last"_s << u"last"_s;
    QTest::newRow("Always folder 0: LastDir")
        << in("0") << in("fixed") << in("last") << u"last"_s << u"last"_s;
    QTest::newRow("Always folder 01: LastDir")
        << in("01") << in("fixed") << in("last") << u"last"_s << u"last"_s;
    QTest::newRow("Always folder 1: Start in")
        << in("1") << in("fixed") << in("last") << u"fixed"_s << u"fixed"_s;
    QTest::newRow("Start in empty: lists stay") << in("1") << in("") << in("last") << u"start"_s << u""_s;
    QTest::newRow("LastDir empty: lists stay") << in("0") << in("fixed") << in("") << u"start"_s << u""_s;
    QTest::newRow("folder that does not exist")
        << in("1") << in("fixed/missing") << in("last") << u"start"_s << u"fixed/missing"_s;
    QTest::newRow("subfolder of the start")
        << none << none << in("start/deeper") << u"start/deeper"_s << u"start/deeper"_s;
}

void TestMainWindow::startupFolder()
{
    QFETCH(std::optional<QString>, alwaysFolder);
    QFETCH(std::optional<QString>, startIn);
    QFETCH(std::optional<QString>, lastDir);
    QFETCH(QString, opened);
    QFETCH(QString, startupDir);

    for (const char *name : {"fixed", "last", "start/deeper"})
        QVERIFY(QDir().mkpath(Native(m_root + u'/' + QLatin1String(name))));
    QVERIFY(writeFile(Native(m_root + u"/last/tetris.gb"_s), "x"));
    const auto underRoot = [&](const QString &relative) {
        return relative.isEmpty() ? QString() : Native(m_root + u'/' + relative);
    };

    Stored values{{Keys::FirstTime, u"0"_s}};
    if (alwaysFolder)
        values.append({Keys::AlwaysFolder, *alwaysFolder});
    if (startIn)
        values.append({Keys::StartIn, underRoot(*startIn)});
    if (lastDir)
        values.append({Keys::LastDir, underRoot(*lastDir)});
    const auto form = OpenWindow(values);

    const QString expected = underRoot(opened);
    QCOMPARE(form->StartupDir, underRoot(startupDir));
    QCOMPARE(form->Dir1->Path(), expected);
    QCOMPARE(form->File1->Path(), expected);
    QCOMPARE(form->Drive1->Drive().section(u" ["_s, 0, 0), ListedDrive(expected));
    QCOMPARE(ReadSetting(Keys::LastDir), expected);
    QCOMPARE(Listed(*form->File1), opened == u"last"_s ? QStringList{u"tetris.gb"_s} : QStringList());
    form->close();
}

void TestMainWindow::startupDriveNotReady()
{
    ScopedTestVolume unplugged(UnpluggedRoot());
    Form1 form;
    QList<SeenMessage> seen;
    bool shownBeforeWindow = false;
    OnNextModal([&](QWidget *window) {
        shownBeforeWindow = !form.isVisible();
        auto *box = qobject_cast<QMessageBox *>(window);
        seen.append({box->windowTitle(), box->text(), box->standardButtons(), {}, {}});
        box->button(QMessageBox::Ok)->click();
    });
    Store({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, Native(unplugged.root() + u"/games"_s)}});
    form.ShowModeless();

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, u"Drive is not ready."_s);
    QCOMPARE(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(shownBeforeWindow);
    // The drive list is back on the drive of the folder shown, which is where the lists started.
    QCOMPARE(form.Drive1->Drive().section(u" ["_s, 0, 0), ListedDrive(m_start));
    QCOMPARE(form.Dir1->Path(), m_start);
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    form.close();
}

void TestMainWindow::startupOnAnotherDrive()
{
    const OtherDrive other(Native(m_root + u"/volume"_s));
    if (!other.made())
        QSKIP("No second drive with a writable tmp folder");
    QVERIFY(QDir().mkpath(Native(other.folder + u"/games"_s)));
    QVERIFY(writeFile(Native(other.folder + u"/games/zelda.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, Native(other.folder + u"/games"_s)}});

    QCOMPARE(form->Drive1->Drive(), other.text);
    QCOMPARE(form->Dir1->Path(), Native(other.folder + u"/games"_s));
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), Native(other.folder + u"/games"_s));
    form->close();
}

void TestMainWindow::lastDirFollowsEveryChange()
{
    QVERIFY(QDir().mkpath(Native(m_start + u"/sub/deeper"_s)));
    const OtherDrive other(Native(m_root + u"/volume"_s));
    if (!other.made())
        QSKIP("No second drive with a writable tmp folder");
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FolderList *dir = form->Dir1;
    const auto rowOf = [&](const QString &path) {
        for (int i = 0; i < dir->ListCount(); ++i) {
            if (dir->List(i) == path)
                return i;
        }
        return -1;
    };

    // An assignment by code.
    QVERIFY(dir->SetPath(Native(m_start + u"/sub"_s)).ok());
    QCOMPARE(ReadSetting(Keys::LastDir), Native(m_start + u"/sub"_s));
    QCOMPARE(form->File1->Path(), Native(m_start + u"/sub"_s));

    // Enter on the highlighted folder.
    dir->setFocus();
    dir->SetListIndex(rowOf(Native(m_start + u"/sub/deeper"_s)));
    QTest::keyClick(dir, Qt::Key_Return);
    QCOMPARE(dir->Path(), Native(m_start + u"/sub/deeper"_s));
    QCOMPARE(ReadSetting(Keys::LastDir), Native(m_start + u"/sub/deeper"_s));
    QCOMPARE(form->File1->Path(), Native(m_start + u"/sub/deeper"_s));

    // Enter on the open folder itself changes nothing.
    QSignalSpy changes(dir, &FolderList::Change);
    QTest::keyClick(dir, Qt::Key_Return);
    QCOMPARE(changes.size(), 0);

    // A double-click on a parent folder.
    DoubleClickRow(dir, rowOf(m_start));
    QCOMPARE(dir->Path(), m_start);
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    QCOMPARE(form->File1->Path(), m_start);

    // The user picks another drive: it opens at its own current folder (on POSIX its root; on
    // Windows the system's current folder of that drive).
    form->Drive1->setCurrentIndex(form->Drive1->findText(other.text));
#ifdef Q_OS_WIN
    QCOMPARE(dir->Path().left(2).toUpper(), other.folder.left(2).toUpper());
    QVERIFY(QFileInfo(dir->Path()).isDir());
#else
    QCOMPARE(dir->Path(), other.folder);
#endif
    QCOMPARE(form->File1->Path(), dir->Path());
    QCOMPARE(ReadSetting(Keys::LastDir), dir->Path());

    // ... and back, to where the user was on the first drive.
    form->Drive1->setCurrentIndex(
        form->Drive1->findText(platform::driveText(*platform::volumeNamed(platform::driveOf(m_start)))));
    QCOMPARE(dir->Path(), m_start);
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    form->close();
}

void TestMainWindow::userPicksADriveThatIsNotReady()
{
    ScopedTestVolume unplugged(UnpluggedRoot());
    QVERIFY(QDir().mkpath(Native(m_start + u"/roms"_s)));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, Native(m_start + u"/roms"_s)}});
    const QString driveBefore = form->Drive1->Drive();

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    form->Drive1->setCurrentIndex(form->Drive1->findText(unplugged.text()));

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Drive is not ready."_s);
    QCOMPARE(form->Drive1->Drive(), driveBefore);
    QCOMPARE(form->Drive1->currentText(), driveBefore);
    QCOMPARE(form->Dir1->Path(), Native(m_start + u"/roms"_s));
    QCOMPARE(ReadSetting(Keys::LastDir), Native(m_start + u"/roms"_s));
    form->close();
}

void TestMainWindow::folderThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<QString>("message");

    QTest::newRow("gone, Enter") << u"gone"_s << false << u"Run-Time Error 76 -Path not found"_s;
    QTest::newRow("gone, double-click") << u"gone"_s << true << u"Run-Time Error 76 -Path not found"_s;
#ifndef Q_OS_WIN
    // File modes; Windows' own access rules are not file modes.
    QTest::newRow("no permission, Enter")
        << u"denied"_s << false << u"Run-Time Error 70 -Permission denied"_s;
    QTest::newRow("no permission, double-click")
        << u"denied"_s << true << u"Run-Time Error 70 -Permission denied"_s;
#endif
}

void TestMainWindow::folderThatCannotBeOpened()
{
    QFETCH(QString, fault);
    QFETCH(bool, byDoubleClick);
    QFETCH(QString, message);

    if (fault == u"denied"_s && runningAsRoot())
        QSKIP("root reads every folder whatever its mode");
    const QString target = Native(m_start + u"/target"_s);
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeFile(Native(m_start + u"/tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FolderList *dir = form->Dir1;
    int row = -1;
    for (int i = 0; i < dir->ListCount(); ++i) {
        if (dir->List(i) == target)
            row = i;
    }
    QVERIFY(row >= 0);
    if (fault == u"gone"_s)
        QVERIFY(QDir().rmdir(target));
#ifndef Q_OS_WIN
    else
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0), 0);
#endif

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    if (byDoubleClick) {
        DoubleClickRow(dir, row);
    } else {
        dir->setFocus();
        dir->SetListIndex(row);
        QTest::keyClick(dir, Qt::Key_Return);
    }
#ifndef Q_OS_WIN
    ::chmod(QFile::encodeName(target).constData(), 0755);
#endif

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, message);
    QCOMPARE(dir->Path(), m_start);
    QCOMPARE(form->File1->Path(), m_start);
    QCOMPARE(Listed(*form->File1), QStringList{u"tetris.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    form->close();
}

#ifndef Q_OS_WIN
void TestMainWindow::storeThatCannotBeWrittenAtLoad()
{
    // Without a startup folder no step of the load is guarded; a store that refuses the
    // write is told, and the window still opens on the folder the lists started on.
    Store({{Keys::FirstTime, u"0"_s}, {Keys::AlwaysFolder, u"1"_s}, {Keys::StartIn, QString()}});
    const QString storeFolder = QFileInfo(m_settings->settingsFile()).path();
    const QByteArray stored = readFile(m_settings->settingsFile());
    SmallVolume volume(storeFolder, 64);
    if (runningAsRoot()) {
        if (!volume.mounted())
            QSKIP(qPrintable(volume.why()));
        QVERIFY(writeFile(m_settings->settingsFile(), stored));
        QVERIFY(volume.remountReadOnly());
    } else {
        QCOMPARE(::chmod(QFile::encodeName(m_settings->settingsFile()).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(storeFolder).constData(), 0555), 0);
    }

    Form1 form;
    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    form.ShowModeless();
    ::chmod(QFile::encodeName(storeFolder).constData(), 0755);
    ::chmod(QFile::encodeName(m_settings->settingsFile()).constData(), 0644);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Run-Time Error 70 -Permission denied"_s);
    QVERIFY(form.isVisible());
    QCOMPARE(form.StartupDir, QString());
    QCOMPARE(form.Dir1->Path(), m_start);
    QCOMPARE(form.File1->Path(), m_start);
    form.close();
}
#endif

void TestMainWindow::launch_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<QString>>("cheat");
    QTest::newRow("Enter") << u"enter"_s << std::optional<QString>();
    QTest::newRow("double-click") << u"double-click"_s << std::optional<QString>(u"0"_s);
    QTest::newRow("button") << u"button"_s << std::optional<QString>(u""_s);
    QTest::newRow("keypad Enter, Cheat not exactly 1") << u"keypad"_s << std::optional<QString>(u"1 "_s);
}

void TestMainWindow::launch()
{
    QFETCH(QString, how);
    QFETCH(std::optional<QString>, cheat);

    const QString emulator = Native(m_root + u"/VGB DOS"_s);
    const QString roms = Native(m_root + u"/Game Boy"_s);
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(roms));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    for (const char *name : {"Alleyway.gb", "Super Mario Land.gb", "Tetris.gb"})
        QVERIFY(writeFile(Native(roms + u'/' + QLatin1String(name)), "x"));
    Stored values{{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}, {Keys::VgbFolder, emulator}};
    if (cheat)
        values.append({Keys::Cheat, *cheat});
    const auto form = OpenWindow(values);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QVERIFY(SelectFile(form->File1, u"Super Mario Land.gb"_s));
    QCOMPARE(form->File1->FileName(), u"Super Mario Land.gb"_s);
    if (how == u"enter"_s || how == u"keypad"_s) {
        form->File1->setFocus();
        QTest::keyClick(form->File1, how == u"enter"_s ? Qt::Key_Return : Qt::Key_Enter,
                        how == u"enter"_s ? Qt::NoModifier : Qt::KeypadModifier);
    } else if (how == u"double-click"_s) {
        DoubleClickRow(form->File1, 1);
    } else {
        QTest::mouseClick(form->Command1, Qt::LeftButton);
    }

    const StartRecord started = vgb.waitForStart();
    // The cartridge in the system's own short form (8.3 names on Windows).
    QCOMPARE(started.arguments, QStringList{systemShortPath(Native(roms + u"/Super Mario Land.gb"_s))});
    QCOMPARE(started.workingFolder, QDir::fromNativeSeparators(emulator));
    QCOMPARE(form->ExeDir, emulator);
    QCOMPARE(form->SelectedFile, Native(roms + u"/Super Mario Land.gb"_s));
    QCOMPARE(form->Shortname, systemShortPath(Native(roms + u"/Super Mario Land.gb"_s)));
    // The list itself stays as it was.
    QCOMPARE(form->File1->FileName(), u"Super Mario Land.gb"_s);
    form->close();
}

void TestMainWindow::launchWithCheatCodes()
{
    const QString emulator = Native(m_root + u"/vgb"_s);
    const QString roms = Native(m_root + u"/roms"_s);
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(roms));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    QVERIFY(writeFile(Native(roms + u"/My Game.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s},
                                  {Keys::LastDir, roms},
                                  {Keys::VgbFolder, emulator},
                                  {Keys::Cheat, u"1"_s}});
    QVERIFY(SelectFile(form->File1, u"My Game.gb"_s));

    // The GameGenie window gets the cartridge through "Shortname", modal over the main window.
    QString handedOver;
    bool mainWindowBlocked = false;
    OnNextModal([&](QWidget *window) {
        auto *cheat = qobject_cast<FrmCheat *>(window);
        QVERIFY(cheat);
        handedOver = ReadSetting(Keys::Shortname);
        mainWindowBlocked = QApplication::activeModalWidget() == cheat && cheat->isModal();
        QVERIFY(!vgb.hasStarted());
        QTest::keyClicks(cheat->TxtGG1, u"ABC-DEF-GHI"_s);
        QTest::keyClicks(cheat->TxtGG2, u"012-345"_s);
        QTest::mouseClick(cheat->CmdGGOK, Qt::LeftButton);
    });
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Return);

    QCOMPARE(handedOver, systemShortPath(Native(roms + u"/My Game.gb"_s)));
    QVERIFY(mainWindowBlocked);
    const StartRecord started = vgb.waitForStart();
    QCOMPARE(started.arguments, QStringList({u"-cheat"_s, u"ABC-DEF-GHI"_s, u"-cheat"_s, u"012-345"_s,
                                             systemShortPath(Native(roms + u"/My Game.gb"_s))}));
    QCOMPARE(started.workingFolder, QDir::fromNativeSeparators(emulator));
    // Removed once the window closed.
    QVERIFY(!m_settings->openStore()->contains(u"settings/Shortname"_s));

    // Cancel and the close box start nothing, and leave no "Shortname" behind either.
    vgb.forgetStart();
    OnNextModal([](QWidget *window) {
        QTest::mouseClick(qobject_cast<FrmCheat *>(window)->CmdGGCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    OnNextModal([](QWidget *window) { window->close(); });
    DoubleClickRow(form->File1, 0);
    QVERIFY(!vgb.hasStarted());
    QVERIFY(!m_settings->openStore()->contains(u"settings/Shortname"_s));
    form->close();
}

void TestMainWindow::launchWithNothingSelected_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("double-click on no name") << u"double-click"_s;
    QTest::newRow("button") << u"button"_s;
}

void TestMainWindow::launchWithNothingSelected()
{
    QFETCH(QString, how);
    const QString emulator = Native(m_root + u"/vgb"_s);
    QVERIFY(QDir().mkpath(emulator));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    QVERIFY(writeFile(Native(m_start + u"/Tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::VgbFolder, emulator}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    if (how == u"enter"_s) {
        form->File1->setFocus();
        QTest::keyClick(form->File1, Qt::Key_Return);
    } else if (how == u"double-click"_s) {
        const QPoint belowTheNames(10, form->File1->viewport()->height() - 5);
        QTest::mouseDClick(form->File1->viewport(), Qt::LeftButton, {}, belowTheNames);
    } else {
        QTest::mouseClick(form->Command1, Qt::LeftButton);
    }

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Please select a game first."_s);
    QVERIFY(!vgb.hasStarted());
    QCOMPARE(QDir::currentPath(), QDir::fromNativeSeparators(m_start)); // nothing else of the launch ran
    form->close();
}

void TestMainWindow::deleteRequest_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");

    const QStringList all{u"Alleyway.gb"_s, u"My Game.gb"_s, u"Tetris.gb"_s};
    QTest::newRow("Yes") << u"My Game.gb"_s << true << u"Are you sure you want to delete My Game.gb?"_s
                         << QStringList({u"Alleyway.gb"_s, u"Tetris.gb"_s});
    QTest::newRow("No") << u"My Game.gb"_s << false << u"Are you sure you want to delete My Game.gb?"_s
                        << all;
    QTest::newRow("nothing selected, Yes")
        << QString() << true << u"Are you sure you want to delete ?"_s << all;
}

void TestMainWindow::deleteRequest()
{
    QFETCH(QString, selected);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, left);

    const QString roms = Native(m_root + u"/roms"_s);
    QVERIFY(QDir().mkpath(roms));
    for (const char *name : {"Alleyway.gb", "My Game.gb", "Tetris.gb"})
        QVERIFY(writeFile(Native(roms + u'/' + QLatin1String(name)), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (!selected.isEmpty())
        QVERIFY(SelectFile(form->File1, selected));
    // A file that came after the list was read shows once the list is read again.
    QVERIFY(writeFile(Native(roms + u"/Zelda.gb"_s), "x"));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen, yes ? QMessageBox::Yes : QMessageBox::No);
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Period);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, question);
    QCOMPARE(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(seen[0].icon, QMessageBox::Question);

    QStringList onDisk = QDir(roms).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    onDisk.removeOne(u"Zelda.gb"_s);
    QCOMPARE(onDisk, left);
    QStringList listed = left;
    if (yes)
        listed << u"Zelda.gb"_s;
    QCOMPARE(Listed(*form->File1), listed);
    QVERIFY(QFileInfo(roms).isDir());
    form->close();
}

void TestMainWindow::deleteKeyDeletesNothing()
{
    QVERIFY(writeFile(Native(m_start + u"/Tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(SelectFile(form->File1, u"Tetris.gb"_s));
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Delete);
    QTest::keyClick(form->File1, Qt::Key_Backspace);
    QVERIFY(QFile::exists(Native(m_start + u"/Tetris.gb"_s)));
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    form->close();
}

void TestMainWindow::settingsAndAboutButtons()
{
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList shown;
    const auto closeIt = [&](QWidget *window) {
        shown << ClassOf(window);
        QVERIFY(window->isModal());
        window->close();
    };
    OnNextModal(closeIt);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    OnNextModal(closeIt);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(shown, QStringList({u"tarvello::windows::frmOptions"_s, u"tarvello::windows::frmAbout"_s}));
    form->close();
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
