// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on real folders, a real settings store and a stand-in emulator: the load and
// its choice of folder, the greeting of a first run, drives that are not ready, "LastDir"
// following the lists, launches by Enter, double-click and button, and deleting a file.

#include <optional>
#include <set>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "core/command_line.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/drives.h"
#include "platform/native_names.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/cheat_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"
#include "windows/settings_dialog.h"

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

// Stored values for a row of a table; a key left out is not stored at all.
using Stored = QList<std::pair<SettingKey, QString>>;

/// How the user launches the file selected in the file list.
enum class LaunchBy { Enter, KeypadEnter, DoubleClick, Button };
/// How a cartridge reaches the window: on the command line, or dropped onto the file list.
enum class OpenBy { CommandLine, Drop };
/// The window that opens first when a cartridge is opened.
enum class Asked { Nothing, Codes, FirstRun };
/// Why a folder of the folder list cannot be opened: it went, or its mode refuses the reading.
enum class FolderFault { Gone, Denied };

#ifndef Q_OS_WIN
// Files and folders named by exact bytes, and the folder's names as the system lists them:
// none of it goes through the text form that the program under test uses.
bool MakeFileNamed(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool Exists(const QByteArray &path)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0;
}

std::set<QByteArray> NamesOnDisk(const QByteArray &folder)
{
    std::set<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// The row of the file list whose name has exactly these bytes, -1 when none has.
template <typename List> int RowNamed(const List &list, const QByteArray &name)
{
    for (int i = 0; i < list.ListCount(); ++i) {
        if (platform::systemName(list.List(i)) == name)
            return i;
    }
    return -1;
}

// The i-th name of random bytes (any but NUL and "/"; never hidden) from the noise, 12 bytes a
// name; every third of every ten holds the bytes of U+FEFF, at the start, in the middle or after
// a byte that is not UTF-8, and the number i keeps every name apart.
QByteArray RandomName(const QByteArray &noise, int i, const char *suffix)
{
    QByteArray name = noise.mid(i * 12, 1 + static_cast<unsigned char>(noise.at(i * 12)) % 11);
    for (char &c : name) {
        if (c == '\0' || c == '/')
            c = char(0x80 | i);
    }
    if (name.startsWith('.'))
        name[0] = '\xe9';
    const QByteArray bom("\xef\xbb\xbf");
    if (i % 10 == 1)
        name.prepend(bom);
    else if (i % 10 == 4)
        name.insert(name.size() / 2, bom);
    else if (i % 10 == 7)
        name.insert(name.size() / 2, '\xff' + bom);
    return name + QByteArray::number(i) + suffix;
}

// Counts how often the folder itself is opened (each read of it opens it) while the object lives.
class FolderOpenCount
{
public:
    explicit FolderOpenCount(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The closes too, or two opens in a row would be told as one.
        if (m_fd >= 0)
            m_watching = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                             IN_OPEN | IN_CLOSE_NOWRITE) >= 0;
    }
    ~FolderOpenCount()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_watching; }

    int opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len == 0 && (event->mask & IN_OPEN))
                    ++m_opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_opens;
    }

private:
    int m_fd;
    bool m_watching = false;
    int m_opens = 0;
};

QString ShownText(const QAbstractItemView &view, int row)
{
    return view.model()->index(row, 0).data(Qt::DisplayRole).toString();
}
#endif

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

// A name that reads as markup: "<" cannot be in a Windows name, an entity can.
#ifdef Q_OS_WIN
const QString MarkupName = u"&lt;b&gt;x.gb"_s;
#else
const QString MarkupName = u"<b>x.gb"_s;
#endif

QStringList DeleteRequestNames()
{
    return {MarkupName, u"Alleyway.gb"_s, u"My Game.gb"_s, u"Tetris.gb"_s};
}

QString ClassOf(const QWidget *window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

/// Drags the URLs onto the middle of the widget and drops them there, as a file manager does;
/// says whether the window took the drag and then the drop.
bool DropOn(QWidget *widget, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPointF middle = QRectF(widget->rect()).center();
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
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
        if (OtherDriveTmp().isEmpty())
            return;
        m_dir.emplace(OtherDriveTmp() + u"/tst_main_window-XXXXXX"_s);
        folder = Native(QDir(m_dir->path()).canonicalPath());
        if (const std::optional<platform::Volume> volume = platform::volumeNamed(folder.left(2)))
            text = platform::driveText(*volume);
#else
        QDir().mkpath(volumeFolder);
        m_volume.emplace(volumeFolder);
        folder = volumeFolder;
        text = m_volume->Text();
#endif
    }

    bool made() const
    {
        return !text.isEmpty();
    }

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
    void deepFoldersKeepReadableNames_data();
    void deepFoldersKeepReadableNames();
    void firstRunGreetsAndSetsUpBeforeShowing();
    void startupFolder_data();
    void startupFolder();
    void startupDriveNotReady();
    void startupOnAnotherDrive();
    void lastDirFollowsEveryChange_data();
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
#ifndef Q_OS_WIN
    // Names by their exact bytes, and reads of a folder counted by inotify: POSIX's own.
    void namesByTheirExactBytes_data();
    void namesByTheirExactBytes();
    void folderThatIsNotUtf8Opens();
    void randomByteNames();
    void openCartridgeByItsBytes_data();
    void openCartridgeByItsBytes();
    void oneReadServesBothLists();
#endif
    void settingsAndAboutButtons();
    void openCartridge_data();
    void openCartridge();
    void dropTakesOneLocalFile_data();
    void dropTakesOneLocalFile();

private:
    /// Whether every value was stored.
    [[nodiscard]] bool Store(const Stored &values);
    /// A drive that is not ready: a letter the machine does not have, or elsewhere a volume
    /// whose folder is not there.
    QString UnpluggedRoot() const;
    /// Stores the values, then shows the main window; none when a value could not be stored.
    std::unique_ptr<Form1> OpenWindow(const Stored &values);

    std::optional<TestPlace> m_place;
    QString m_root;
    QString m_start;
};

void TestMainWindow::initTestCase()
{
    ApplyProgramLook();
}

void TestMainWindow::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    m_root = Native(m_place->CanonicalPath());
    m_start = Native(m_root + u"/start"_s);
    QVERIFY(QDir().mkpath(m_start));
    // The lists start on the process's current folder; every test starts from its own.
    QVERIFY(QDir::setCurrent(m_start));
}

void TestMainWindow::cleanup()
{
    EndWindowTest();
    m_place.reset();
}

QString TestMainWindow::UnpluggedRoot() const
{
#ifdef Q_OS_WIN
    return MissingDriveRoot();
#else
    return Native(m_root + u"/unplugged"_s);
#endif
}

bool TestMainWindow::Store(const Stored &values)
{
    for (const auto &[key, value] : values) {
        if (!WriteSetting(key, value).ok())
            return false;
    }
    return true;
}

std::unique_ptr<Form1> TestMainWindow::OpenWindow(const Stored &values)
{
    if (!Store(values))
        return nullptr;
    auto form = std::make_unique<Form1>();
    CheckListModels(*form);
    form->ShowModeless();
    return form;
}

void TestMainWindow::layout()
{
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}});
    QVERIFY(form);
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

void TestMainWindow::deepFoldersKeepReadableNames_data()
{
    QTest::addColumn<int>("depth");
    for (const int depth : {3, 5, 6, 8, 10, 12})
        QTest::addRow("%d levels below the root", depth) << depth;
}

void TestMainWindow::deepFoldersKeepReadableNames()
{
    QFETCH(int, depth);
    // Below the test's own folder, folders of the names a collection has, down to the depth.
    const QStringList names = {u"home"_s,  u"user"_s, u"games"_s, u"gb"_s,   u"roms"_s,  u"puzzle"_s,
                               u"japan"_s, u"beta"_s, u"hacks"_s, u"best"_s, u"saved"_s, u"old"_s};
    QString open = m_root;
    int level = static_cast<int>(QDir::cleanPath(m_root).count(u'/'));
    for (int i = 0; level < depth; ++i, ++level)
        open += QDir::separator() + names.at(i % names.size());
    if (level > depth)
        QSKIP("the test's own folder lies deeper than this row");
    for (const QString &sub : {u"saves"_s, u"roms"_s, u"cgb"_s})
        QVERIFY(QDir().mkpath(open + u'/' + sub));

    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, open}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FolderList *list = form->Dir1;
    QCOMPARE(list->Path(), open);
    const int openRow = depth;
    QCOMPARE(list->List(openRow), open);
    QCOMPARE(list->ListCount(), openRow + 4);

    // Every entry names its full path in its tool tip.
    for (int row = 0; row < list->ListCount(); ++row)
        QCOMPARE(list->model()->index(row, 0).data(Qt::ToolTipRole).toString(), list->List(row));

    // The open folder and its subfolders show their whole names: measured as the style lays out
    // an entry (picture, then text inside the style's text margins) in the indented rectangle.
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int row = openRow; row < list->ListCount(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(entry).adjusted(list->EntryIndent(row), 0, 0, 0);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = QSize(16, 16);
        option.font = list->font();
        option.fontMetrics = list->fontMetrics();
        // The room for a text: the text rectangle the style gives a name far too long for it.
        option.text = QString(500, u'W');
        const int room = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).width() -
                         2 * textMargin;
        const QString name = entry.data().toString();
        const int needed = list->fontMetrics().horizontalAdvance(name);
        QVERIFY2(needed <= room, qPrintable(u"\"%1\" needs %2 px, has %3"_s.arg(name).arg(needed).arg(room)));
        QVERIFY(option.rect.right() <= list->viewport()->width());
    }
    // Each level stands right of its parent's, so the list still reads as the path.
    for (int row = 1; row <= openRow + 1; ++row)
        QVERIFY2(list->EntryIndent(row) > list->EntryIndent(row - 1), qPrintable(QString::number(row)));
    form->close();
}

void TestMainWindow::firstRunGreetsAndSetsUpBeforeShowing()
{
    Form1 form;
    CheckListModels(form);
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
    QVERIFY(WriteFile(Native(m_root + u"/last/tetris.gb"_s), "x"));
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
    QVERIFY(form);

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
    CheckListModels(form);
    QList<SeenMessage> seen;
    bool shownBeforeWindow = false;
    OnNextModal([&](QWidget *window) {
        shownBeforeWindow = !form.isVisible();
        auto *box = qobject_cast<QMessageBox *>(window);
        seen.append({box->windowTitle(), box->text(), box->standardButtons(), {}, {}});
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(Store({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, Native(unplugged.Root() + u"/games"_s)}}));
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
    QVERIFY(WriteFile(Native(other.folder + u"/games/zelda.gb"_s), "x"));
    const auto form =
        OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, Native(other.folder + u"/games"_s)}});
    QVERIFY(form);

    QCOMPARE(form->Drive1->Drive(), other.text);
    QCOMPARE(form->Dir1->Path(), Native(other.folder + u"/games"_s));
    QCOMPARE(Listed(*form->File1), QStringList{u"zelda.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), Native(other.folder + u"/games"_s));
    form->close();
}

void TestMainWindow::lastDirFollowsEveryChange_data()
{
    QTest::addColumn<bool>("driveOpensAtItsRoot"); // else at a folder of its own on it

    // On POSIX a drive opens at its root; on Windows at the system's current folder of that drive.
    QTest::newRow("another drive and back") << !OnWindows;
}

void TestMainWindow::lastDirFollowsEveryChange()
{
    QFETCH(bool, driveOpensAtItsRoot);
    QVERIFY(QDir().mkpath(Native(m_start + u"/sub/deeper"_s)));
    const OtherDrive other(Native(m_root + u"/volume"_s));
    if (!other.made())
        QSKIP("No second drive with a writable tmp folder");
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(form);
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

    // The user picks another drive: it opens at its own current folder.
    form->Drive1->setCurrentIndex(form->Drive1->findText(other.text));
    if (driveOpensAtItsRoot) {
        QCOMPARE(dir->Path(), other.folder);
    } else {
        QCOMPARE(dir->Path().left(2).toUpper(), other.folder.left(2).toUpper());
        QVERIFY(QFileInfo(dir->Path()).isDir());
    }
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
    QVERIFY(form);
    const QString driveBefore = form->Drive1->Drive();

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    form->Drive1->setCurrentIndex(form->Drive1->findText(unplugged.Text()));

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
    QTest::addColumn<FolderFault>("fault");
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<QString>("message");

    QTest::newRow("gone, Enter") << FolderFault::Gone << false << u"Run-Time Error 76 -Path not found"_s;
    QTest::newRow("gone, double-click")
        << FolderFault::Gone << true << u"Run-Time Error 76 -Path not found"_s;
#ifndef Q_OS_WIN
    // File modes; Windows' own access rules are not file modes.
    QTest::newRow("no permission, Enter")
        << FolderFault::Denied << false << u"Run-Time Error 70 -Permission denied"_s;
    QTest::newRow("no permission, double-click")
        << FolderFault::Denied << true << u"Run-Time Error 70 -Permission denied"_s;
#endif
}

void TestMainWindow::folderThatCannotBeOpened()
{
    QFETCH(FolderFault, fault);
    QFETCH(bool, byDoubleClick);
    QFETCH(QString, message);

    if (fault == FolderFault::Denied && RunningAsRoot())
        QSKIP("root reads every folder whatever its mode");
    const QString target = Native(m_start + u"/target"_s);
    QVERIFY(QDir().mkpath(target));
    QVERIFY(WriteFile(Native(m_start + u"/tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FolderList *dir = form->Dir1;
    int row = -1;
    for (int i = 0; i < dir->ListCount(); ++i) {
        if (dir->List(i) == target)
            row = i;
    }
    QVERIFY(row >= 0);
    if (fault == FolderFault::Gone)
        QVERIFY(QDir().rmdir(target));
    else
        QVERIFY(SetFileMode(target, 0));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    if (byDoubleClick) {
        DoubleClickRow(dir, row);
    } else {
        dir->setFocus();
        dir->SetListIndex(row);
        QTest::keyClick(dir, Qt::Key_Return);
    }
    if (fault == FolderFault::Denied)
        SetFileMode(target, 0755);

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
    QVERIFY(Store({{Keys::FirstTime, u"0"_s}, {Keys::AlwaysFolder, u"1"_s}, {Keys::StartIn, QString()}}));
    const QString storeFolder = QFileInfo(m_place->Settings().SettingsFile()).path();
    const QByteArray stored = ReadFile(m_place->Settings().SettingsFile());
    SmallVolume volume(storeFolder, 64);
    if (RunningAsRoot()) {
        if (!volume.Mounted())
            QSKIP(qPrintable(volume.Why()));
        QVERIFY(WriteFile(m_place->Settings().SettingsFile(), stored));
        QVERIFY(volume.RemountReadOnly());
    } else {
        QCOMPARE(::chmod(QFile::encodeName(m_place->Settings().SettingsFile()).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(storeFolder).constData(), 0555), 0);
    }

    Form1 form;
    CheckListModels(form);
    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    form.ShowModeless();
    ::chmod(QFile::encodeName(storeFolder).constData(), 0755);
    ::chmod(QFile::encodeName(m_place->Settings().SettingsFile()).constData(), 0644);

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
    QTest::addColumn<LaunchBy>("how");
    QTest::addColumn<std::optional<QString>>("cheat");
    QTest::newRow("Enter") << LaunchBy::Enter << std::optional<QString>();
    QTest::newRow("double-click") << LaunchBy::DoubleClick << std::optional<QString>(u"0"_s);
    QTest::newRow("button") << LaunchBy::Button << std::optional<QString>(u""_s);
    QTest::newRow("keypad Enter, Cheat not exactly 1")
        << LaunchBy::KeypadEnter << std::optional<QString>(u"1 "_s);
}

void TestMainWindow::launch()
{
    QFETCH(LaunchBy, how);
    QFETCH(std::optional<QString>, cheat);

    const QString emulator = Native(m_root + u"/VGB DOS"_s);
    const QString roms = Native(m_root + u"/Game Boy"_s);
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(roms));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    for (const char *name : {"Alleyway.gb", "Super Mario Land.gb", "Tetris.gb"})
        QVERIFY(WriteFile(Native(roms + u'/' + QLatin1String(name)), "x"));
    Stored values{{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}, {Keys::VgbFolder, emulator}};
    if (cheat)
        values.append({Keys::Cheat, *cheat});
    const auto form = OpenWindow(values);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QVERIFY(SelectFile(form->File1, u"Super Mario Land.gb"_s));
    QCOMPARE(form->File1->FileName(), u"Super Mario Land.gb"_s);
    switch (how) {
    case LaunchBy::Enter:
    case LaunchBy::KeypadEnter:
        form->File1->setFocus();
        QTest::keyClick(form->File1, how == LaunchBy::Enter ? Qt::Key_Return : Qt::Key_Enter,
                        how == LaunchBy::Enter ? Qt::NoModifier : Qt::KeypadModifier);
        break;
    case LaunchBy::DoubleClick:
        DoubleClickRow(form->File1, 1);
        break;
    case LaunchBy::Button:
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        break;
    }

    const StartRecord started = vgb.WaitForStart();
    // The cartridge in the system's own short form (8.3 names on Windows).
    QCOMPARE(started.arguments, QStringList{SystemShortPath(Native(roms + u"/Super Mario Land.gb"_s))});
    QCOMPARE(started.workingFolder, QDir::fromNativeSeparators(emulator));
    QCOMPARE(form->ExeDir, emulator);
    QCOMPARE(form->SelectedFile, Native(roms + u"/Super Mario Land.gb"_s));
    QCOMPARE(form->Shortname, SystemShortPath(Native(roms + u"/Super Mario Land.gb"_s)));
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
    QVERIFY(WriteFile(Native(roms + u"/My Game.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s},
                                  {Keys::LastDir, roms},
                                  {Keys::VgbFolder, emulator},
                                  {Keys::Cheat, u"1"_s}});
    QVERIFY(form);
    QVERIFY(SelectFile(form->File1, u"My Game.gb"_s));

    // The GameGenie window gets the cartridge through "Shortname", modal over the main window.
    QString handedOver;
    bool mainWindowBlocked = false;
    OnNextModal([&](QWidget *window) {
        auto *cheat = qobject_cast<FrmCheat *>(window);
        QVERIFY(cheat);
        handedOver = ReadSetting(Keys::Shortname);
        mainWindowBlocked = QApplication::activeModalWidget() == cheat && cheat->isModal();
        QVERIFY(!vgb.HasStarted());
        QTest::keyClicks(cheat->TxtGG1, u"ABC-DEF-GHI"_s);
        QTest::keyClicks(cheat->TxtGG2, u"012-345"_s);
        QTest::mouseClick(cheat->CmdGGOK, Qt::LeftButton);
    });
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Return);

    QCOMPARE(handedOver, SystemShortPath(Native(roms + u"/My Game.gb"_s)));
    QVERIFY(mainWindowBlocked);
    const StartRecord started = vgb.WaitForStart();
    QCOMPARE(started.arguments, QStringList({u"-cheat"_s, u"ABC-DEF-GHI"_s, u"-cheat"_s, u"012-345"_s,
                                             SystemShortPath(Native(roms + u"/My Game.gb"_s))}));
    QCOMPARE(started.workingFolder, QDir::fromNativeSeparators(emulator));
    // Removed once the window closed.
    QVERIFY(!m_place->Settings().OpenStore()->contains(u"settings/Shortname"_s));

    // Cancel and the close box start nothing, and leave no "Shortname" behind either.
    vgb.ForgetStart();
    OnNextModal([](QWidget *window) {
        QTest::mouseClick(qobject_cast<FrmCheat *>(window)->CmdGGCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    OnNextModal([](QWidget *window) { window->close(); });
    DoubleClickRow(form->File1, 0);
    QVERIFY(!vgb.HasStarted());
    QVERIFY(!m_place->Settings().OpenStore()->contains(u"settings/Shortname"_s));
    form->close();
}

void TestMainWindow::launchWithNothingSelected_data()
{
    QTest::addColumn<LaunchBy>("how");
    QTest::newRow("Enter") << LaunchBy::Enter;
    QTest::newRow("double-click on no name") << LaunchBy::DoubleClick;
    QTest::newRow("button") << LaunchBy::Button;
}

void TestMainWindow::launchWithNothingSelected()
{
    QFETCH(LaunchBy, how);
    const QString emulator = Native(m_root + u"/vgb"_s);
    QVERIFY(QDir().mkpath(emulator));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    QVERIFY(WriteFile(Native(m_start + u"/Tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::VgbFolder, emulator}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    if (how == LaunchBy::Enter) {
        form->File1->setFocus();
        QTest::keyClick(form->File1, Qt::Key_Return);
    } else if (how == LaunchBy::DoubleClick) {
        const QPoint belowTheNames(10, form->File1->viewport()->height() - 5);
        QTest::mouseDClick(form->File1->viewport(), Qt::LeftButton, {}, belowTheNames);
    } else {
        QTest::mouseClick(form->Command1, Qt::LeftButton);
    }

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Please select a game first."_s);
    QVERIFY(!vgb.HasStarted());
    QCOMPARE(QDir::currentPath(), QDir::fromNativeSeparators(m_start)); // nothing else of the launch ran
    form->close();
}

void TestMainWindow::deleteRequest_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");

    const QStringList all = DeleteRequestNames();
    QTest::newRow("Yes") << u"My Game.gb"_s << true << u"Are you sure you want to delete My Game.gb?"_s
                         << QStringList({MarkupName, u"Alleyway.gb"_s, u"Tetris.gb"_s});
    // A name that reads as markup is asked about as it stands, and only that file goes.
    QTest::newRow("name that looks like markup, Yes")
        << MarkupName << true << u"Are you sure you want to delete "_s + MarkupName + u'?'
        << QStringList({u"Alleyway.gb"_s, u"My Game.gb"_s, u"Tetris.gb"_s});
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
    for (const QString &name : DeleteRequestNames())
        QVERIFY(WriteFile(Native(roms + u'/' + name), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (!selected.isEmpty())
        QVERIFY(SelectFile(form->File1, selected));
    // A file that came after the list was read shows once the list is read again.
    QVERIFY(WriteFile(Native(roms + u"/Zelda.gb"_s), "x"));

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
    QCOMPARE(seen[0].format, Qt::PlainText);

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
    QVERIFY(WriteFile(Native(m_start + u"/Tetris.gb"_s), "x"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(SelectFile(form->File1, u"Tetris.gb"_s));
    form->File1->setFocus();
    QTest::keyClick(form->File1, Qt::Key_Delete);
    QTest::keyClick(form->File1, Qt::Key_Backspace);
    QVERIFY(QFile::exists(Native(m_start + u"/Tetris.gb"_s)));
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    form->close();
}

#ifndef Q_OS_WIN
void TestMainWindow::namesByTheirExactBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QStringList>("shown");
    // A Latin-1 name from old media, and a real name that holds the replacement character
    // that a lossy reading of the first would give.
    const QByteArray latin1("Pok\xe9mon.gb");
    const QByteArray replacement("Pok\xef\xbf\xbdmon.gb");
    QTest::newRow("Latin-1 beside its lossy reading")
        << QList<QByteArray>{latin1, replacement} << QStringList{u"Pokémon.gb"_s, u"Pok\ufffdmon.gb"_s};
    QTest::newRow("only the Latin-1 name") << QList<QByteArray>{latin1} << QStringList{u"Pokémon.gb"_s};
    QTest::newRow("bytes that are never UTF-8, and C1 control bytes")
        << QList<QByteArray>{QByteArray("\xff\xfe\x80\x9f.gb"), QByteArray("\xc3(.gb")}
        << QStringList{u"\u00ff\u00fe\ufffd\ufffd.gb"_s, u"\u00c3(.gb"_s};
    // U+FEFF at the start, or after a byte that is not UTF-8, beside the names without it.
    QTest::newRow("U+FEFF at the start") << QList<QByteArray>{QByteArray("\xef\xbb\xbf"
                                                                         "Alpha.gb"),
                                                              QByteArray("Alpha.gb")}
                                         << QStringList{u"\ufeffAlpha.gb"_s, u"Alpha.gb"_s};
    QTest::newRow("U+FEFF alone before the suffix")
        << QList<QByteArray>{QByteArray("\xef\xbb\xbf.gb")} << QStringList{u"\ufeff.gb"_s};
    QTest::newRow("U+FEFF after a Latin-1 byte")
        << QList<QByteArray>{QByteArray("\xe9\xef\xbb\xbf"
                                        "Alpha.gb"),
                             QByteArray("\xe9"
                                        "Alpha.gb")}
        << QStringList{u"\u00e9\ufeffAlpha.gb"_s, u"\u00e9Alpha.gb"_s};
    // Characters beyond U+FFFF, whose low half is in the range of the kept bytes.
    QTest::newRow("an emoji and U+10080")
        << QList<QByteArray>{QByteArray("\xf0\x9f\x92\x80 Skull.gb"), QByteArray("\xf0\x90\x82\x80.gb")}
        << QStringList{u"\U0001F480 Skull.gb"_s, u"\U00010080.gb"_s};
}

void TestMainWindow::namesByTheirExactBytes()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QStringList, shown);

    const QString emulator = m_root + u"/VGB DOS"_s;
    const QString roms = m_root + u"/roms"_s;
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(roms));
    const QByteArray romBytes = QFile::encodeName(roms);
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    for (const QByteArray &name : std::as_const(names))
        QVERIFY(MakeFileNamed(romBytes + '/' + name));
    const auto form =
        OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}, {Keys::VgbFolder, emulator}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FileList *files = form->File1;

    // Every name is an entry of its own, shown in its readable form.
    QCOMPARE(files->ListCount(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int row = RowNamed(*files, names.at(i));
        QVERIFY2(row >= 0, names.at(i).toHex().constData());
        QCOMPARE(ShownText(*files, row), shown.at(i));
    }

    // Enter starts the emulator on each file with the exact bytes of its path.
    for (const QByteArray &name : std::as_const(names)) {
        files->SetListIndex(RowNamed(*files, name));
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Return);
        const StartRecord started = vgb.WaitForStart();
        QCOMPARE(started.argumentBytes, QList<QByteArray>{romBytes + '/' + name});
        vgb.ForgetStart();
    }

    // Each deletes only itself.
    std::set<QByteArray> left(names.begin(), names.end());
    for (qsizetype i = 0; i < names.size(); ++i) {
        files->SetListIndex(RowNamed(*files, names.at(i)));
        QList<SeenMessage> seen;
        AnswerNextMessage(seen, QMessageBox::Yes);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Period);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, u"Are you sure you want to delete "_s + shown.at(i) + u"?"_s);
        left.erase(names.at(i));
        QCOMPARE(NamesOnDisk(romBytes), left);
        QCOMPARE(files->ListCount(), static_cast<int>(left.size()));
    }
    form->close();
}

void TestMainWindow::folderThatIsNotUtf8Opens()
{
    // The folder, the cartridge in it and the emulator's folder all have Latin-1 names.
    const QByteArray rootBytes = QFile::encodeName(m_root);
    const QByteArray folder = rootBytes + "/Spiele f\xfcr";
    const QByteArray emulator = rootBytes + "/\xc9mulateur";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(::mkdir(emulator.constData(), 0755) == 0);
    QVERIFY(MakeFileNamed(folder + "/Tetris \xa9 1989.gb"));
    StandInProgram vgb(platform::textOfName(emulator), u"vgb.exe"_s);
    QVERIFY(Exists(emulator + "/vgb.exe"));
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s},
                                  {Keys::LastDir, m_root},
                                  {Keys::VgbFolder, platform::textOfName(emulator)}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    FolderList *dir = form->Dir1;
    int row = -1;
    for (int i = 0; i < dir->ListCount(); ++i) {
        if (platform::systemName(dir->List(i)) == folder)
            row = i;
    }
    QVERIFY(row >= 0);
    QCOMPARE(ShownText(*dir, row), u"Spiele für"_s);
    DoubleClickRow(dir, row);
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no "Path not found"
    QCOMPARE(platform::systemName(dir->Path()), folder);
    QCOMPARE(platform::systemName(form->File1->Path()), folder);
    QCOMPARE(platform::systemName(ReadSetting(Keys::LastDir)), folder);
    QVERIFY(ReadFile(m_place->Settings().SettingsFile()).contains("\nLastDir=" + folder + '\n'));
    QCOMPARE(Listed(*form->File1).size(), 1);
    QCOMPARE(ShownText(*form->File1, 0), u"Tetris © 1989.gb"_s);

    form->File1->SetListIndex(0);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    const StartRecord started = vgb.WaitForStart();
    QCOMPARE(started.workingFolderBytes, emulator);
    QCOMPARE(started.argumentBytes, QList<QByteArray>{folder + "/Tetris \xa9 1989.gb"});
    form->close();

    // The next start opens the same folder again, from the setting the last one wrote.
    const auto again = OpenWindow({});
    QVERIFY(again);
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QCOMPARE(platform::systemName(again->Dir1->Path()), folder);
    QCOMPARE(again->File1->ListCount(), 1);
    again->close();
}

void TestMainWindow::randomByteNames()
{
    // 200 names of random bytes, each ending in ".gb" so that it lists, and 40 folders named so,
    // each with a cartridge in it.
    const QString roms = m_root + u"/roms"_s;
    const QString emulator = m_root + u"/emulator"_s;
    QVERIFY(QDir().mkpath(roms));
    QVERIFY(QDir().mkpath(emulator));
    const QByteArray romBytes = QFile::encodeName(roms);
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    const QByteArray noise = RandomBytes(20261222, 200 * 12);
    std::set<QByteArray> names;
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = RandomName(noise, i, ".gb");
        QVERIFY(MakeFileNamed(romBytes + '/' + name));
        names.insert(name);
    }
    const QByteArray folderNoise = RandomBytes(20261225, 40 * 12);
    std::set<QByteArray> folders;
    for (int i = 0; i < 40; ++i) {
        const QByteArray folder = romBytes + '/' + RandomName(folderNoise, i, "");
        QVERIFY2(::mkdir(folder.constData(), 0755) == 0, folder.toHex().constData());
        QVERIFY(MakeFileNamed(folder + "/Tetris.gb"));
        folders.insert(folder);
    }
    const auto form =
        OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}, {Keys::VgbFolder, emulator}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FileList *files = form->File1;
    QCOMPARE(files->ListCount(), 200);

    std::set<QByteArray> left = names;
    for (const QByteArray &name : names) {
        const int row = RowNamed(*files, name);
        QVERIFY2(row >= 0, name.toHex().constData());
        files->SetListIndex(row);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Return);
        const StartRecord started = vgb.WaitForStart();
        QVERIFY2(started.argumentBytes == QList<QByteArray>{romBytes + '/' + name}, name.toHex().constData());
        vgb.ForgetStart();

        files->SetListIndex(RowNamed(*files, name));
        QList<SeenMessage> seen;
        AnswerNextMessage(seen, QMessageBox::Yes);
        QTest::keyClick(files, Qt::Key_Period);
        QCOMPARE(seen.size(), 1);
        left.erase(name);
        std::set<QByteArray> onDisk = NamesOnDisk(romBytes);
        for (const QByteArray &folder : folders)
            onDisk.erase(folder.sliced(romBytes.size() + 1));
        QVERIFY2(onDisk == left, name.toHex().constData());
    }

    // Each folder opens from the folder list by its exact bytes, and its cartridge starts so.
    FolderList *dir = form->Dir1;
    for (const QByteArray &folder : folders) {
        const int row = RowNamed(*dir, folder);
        QVERIFY2(row >= 0, folder.toHex().constData());
        dir->scrollTo(dir->model()->index(row, 0));
        DoubleClickRow(dir, row);
        QVERIFY2(platform::systemName(dir->Path()) == folder, folder.toHex().constData());
        QVERIFY2(platform::systemName(files->Path()) == folder, folder.toHex().constData());
        QVERIFY2(platform::systemName(ReadSetting(Keys::LastDir)) == folder, folder.toHex().constData());
        QCOMPARE(files->ListCount(), 1);
        files->SetListIndex(0);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Return);
        const StartRecord started = vgb.WaitForStart();
        QVERIFY2(started.argumentBytes == QList<QByteArray>{folder + "/Tetris.gb"},
                 folder.toHex().constData());
        vgb.ForgetStart();
        QVERIFY(dir->SetPath(roms).ok());
    }
    QCOMPARE(OpenWindows(form.get()).size(), 0); // no "Path not found" on the way
    form->close();
}

void TestMainWindow::openCartridgeByItsBytes_data()
{
    QTest::addColumn<OpenBy>("how");
    QTest::addColumn<QByteArray>("path"); // under the test's folder
    QTest::addColumn<QByteArray>("twin"); // beside it: the path as a lossy reading of it gives
    for (const auto &[how, prefix] :
         {std::pair{OpenBy::CommandLine, "command line: "}, std::pair{OpenBy::Drop, "drop: "}}) {
        QTest::newRow(QByteArray(prefix) + "a Latin-1 name")
            << how << QByteArray("Game Boy/Pok\xe9mon.gb") << QByteArray("Game Boy/Pok\xef\xbf\xbdmon.gb");
        QTest::newRow(QByteArray(prefix) + "a name that begins with U+FEFF")
            << how
            << QByteArray("Game Boy/\xef\xbb\xbf"
                          "Alpha.gb")
            << QByteArray("Game Boy/Alpha.gb");
        QTest::newRow(QByteArray(prefix) + "U+FEFF after a Latin-1 byte")
            << how
            << QByteArray("Game Boy/\xe9\xef\xbb\xbf"
                          "Alpha.gb")
            << QByteArray("Game Boy/\xef\xbf\xbd\xef\xbb\xbf"
                          "Alpha.gb");
        QTest::newRow(QByteArray(prefix) + "a Latin-1 folder")
            << how << QByteArray("Spiele f\xfcr/Tetris.gb") << QByteArray("Spiele f\xef\xbf\xbdr/Tetris.gb");
        QTest::newRow(QByteArray(prefix) + "a folder that begins with U+FEFF")
            << how << QByteArray("\xef\xbb\xbfGames/Tetris.gb") << QByteArray("Games/Tetris.gb");
    }
}

void TestMainWindow::openCartridgeByItsBytes()
{
    QFETCH(OpenBy, how);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, twin);

    const QByteArray rootBytes = QFile::encodeName(m_root);
    const QString emulator = m_root + u"/VGB DOS"_s;
    QVERIFY(QDir().mkpath(emulator));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    const QByteArray cartridge = rootBytes + '/' + path;
    for (const QByteArray &file : {cartridge, rootBytes + '/' + twin}) {
        const QByteArray folder = file.first(file.lastIndexOf('/'));
        QVERIFY(Exists(folder) || ::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(MakeFileNamed(file));
    }
    const auto form =
        OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}, {Keys::VgbFolder, emulator}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen); // only a fault shows one
    if (how == OpenBy::Drop) {
        // As a file manager sends it: the path's bytes, percent-encoded.
        const QUrl url = QUrl::fromEncoded("file://" + cartridge.toPercentEncoding("/"));
        QVERIFY(DropOn(form->File1->viewport(), {url}));
    } else {
        // Given as a shell gives it, relative to the folder the program runs in.
        const QByteArray relative = "../" + path;
        const char *argv[] = {"tarvello", relative.constData()};
        const StartRequest request = ParseCommandLine(platform::programArguments(2, argv));
        QCOMPARE(request.action, StartRequest::Action::Run);
        QCOMPARE(platform::systemName(request.cartridge), cartridge);
        form->OpenCartridge(request.cartridge);
    }
    QTRY_VERIFY_WITH_TIMEOUT(vgb.HasStarted() || !seen.isEmpty(), 20000);
    QCOMPARE(seen.size(), 0);
    QCOMPARE(vgb.WaitForStart().argumentBytes, QList<QByteArray>{cartridge});
    const QByteArray folder = cartridge.first(cartridge.lastIndexOf('/'));
    QCOMPARE(platform::systemName(form->Dir1->Path()), folder);
    QCOMPARE(platform::systemName(ReadSetting(Keys::LastDir)), folder);
    ForgetModalAnswers();
    form->close();
}

void TestMainWindow::oneReadServesBothLists()
{
    const QString roms = m_root + u"/roms"_s;
    QVERIFY(QDir().mkpath(roms + u"/Sub"_s));
    for (const char *name : {"Alleyway.gb", "Tetris.gb", "readme.txt"})
        QVERIFY(WriteFile(roms + u'/' + QLatin1String(name), "x"));
    QVERIFY(Store({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, roms}}));

    // The start opens the folder once, for both lists.
    FolderOpenCount count(roms);
    if (!count.watching())
        QSKIP("inotify is not available here, which counts the reads of a folder");
    const auto form = std::make_unique<Form1>();
    CheckListModels(*form);
    form->ShowModeless();
    QCOMPARE(count.opens(), 1);
    QCOMPARE(Listed(*form->Dir1).mid(form->Dir1->ListCount() - 1), QStringList{roms + u"/Sub"_s});
    QCOMPARE(Listed(*form->File1), QStringList({u"Alleyway.gb"_s, u"Tetris.gb"_s}));

    // A read is never used twice: a file that came since shows at the next read, whether the
    // list is read again or its folder set again.
    QVERIFY(WriteFile(roms + u"/Zelda.gb"_s, "x"));
    QVERIFY(form->File1->SetPath(roms).ok());
    QCOMPARE(Listed(*form->File1), QStringList({u"Alleyway.gb"_s, u"Tetris.gb"_s, u"Zelda.gb"_s}));
    QVERIFY(WriteFile(roms + u"/Mario.gb"_s, "x"));
    QVERIFY(form->File1->Refresh().ok());
    QCOMPARE(Listed(*form->File1).size(), 4);

    // Another folder, opened from the folder list, is also read once for both.
    QVERIFY(WriteFile(roms + u"/Sub/Kirby.gb"_s, "x"));
    FolderOpenCount inSub(roms + u"/Sub"_s);
    QVERIFY(inSub.watching());
    DoubleClickRow(form->Dir1, form->Dir1->ListCount() - 1);
    QCOMPARE(form->File1->Path(), roms + u"/Sub"_s);
    QCOMPARE(Listed(*form->File1), QStringList{u"Kirby.gb"_s});
    QCOMPARE(inSub.opens(), 1);
    form->close();
}
#endif

void TestMainWindow::settingsAndAboutButtons()
{
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}});
    QVERIFY(form);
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

void TestMainWindow::openCartridge_data()
{
    QTest::addColumn<OpenBy>("how");
    QTest::addColumn<QString>("path"); // under the test's folder
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<QString>("message"); // the message shown, or "" when the emulator starts
    QTest::addColumn<QString>("listsAt"); // where the lists end, under the test's folder

    const QString gone = QString(Messages::NoFilenameGiven);
    for (const auto &[how, prefix] :
         {std::pair{OpenBy::CommandLine, "command line: "}, std::pair{OpenBy::Drop, "drop: "}}) {
        QTest::newRow(QByteArray(prefix) + "a cartridge")
            << how << u"Game Boy/Tetris.gb"_s << Asked::Nothing << QString() << u"Game Boy"_s;
        QTest::newRow(QByteArray(prefix) + "codes asked first")
            << how << u"Game Boy/Tetris.gb"_s << Asked::Codes << QString() << u"Game Boy"_s;
        QTest::newRow(QByteArray(prefix) + "a cartridge that is not there")
            << how << u"Game Boy/Gone.gb"_s << Asked::Nothing << gone << u"Game Boy"_s;
        QTest::newRow(QByteArray(prefix) + "a file that is no cartridge")
            << how << u"Game Boy/notes.txt"_s << Asked::Nothing << gone << u"Game Boy"_s;
        QTest::newRow(QByteArray(prefix) + "a folder that is not there")
            << how << u"nowhere/Tetris.gb"_s << Asked::Nothing << gone << u"start"_s;
    }
    QTest::newRow("command line: after the first run's setup")
        << OpenBy::CommandLine << u"Game Boy/Tetris.gb"_s << Asked::FirstRun << QString() << u"Game Boy"_s;
}

void TestMainWindow::openCartridge()
{
    QFETCH(OpenBy, how);
    QFETCH(QString, path);
    QFETCH(Asked, asked);
    QFETCH(QString, message);
    QFETCH(QString, listsAt);

    const QString emulator = Native(m_root + u"/VGB DOS"_s);
    const QString roms = Native(m_root + u"/Game Boy"_s);
    QVERIFY(QDir().mkpath(emulator));
    QVERIFY(QDir().mkpath(roms));
    StandInProgram vgb(emulator, u"vgb.exe"_s);
    for (const char *name : {"Alleyway.gb", "Tetris.gb", "notes.txt"})
        QVERIFY(WriteFile(roms + u'/' + QLatin1String(name), "x"));
    const QString cartridge = Native(m_root + u'/' + path);

    QStringList happened;
    if (asked == Asked::FirstRun) {
        // The load greets and sets up before the window shows, and so before the cartridge.
        OnNextModal([&](QWidget *window) {
            happened << ClassOf(window);
            qobject_cast<QMessageBox *>(window)->button(QMessageBox::Ok)->click();
        });
        OnNextModal([&](QWidget *window) {
            happened << ClassOf(window);
            auto *settings = qobject_cast<frmOptions *>(window);
            settings->SSTab1->SetTab(2);
            settings->TxtExelocation->setText(emulator);
            QTest::mouseClick(settings->cmdOK, Qt::LeftButton);
        });
    }
    const auto form =
        OpenWindow(asked == Asked::FirstRun ? Stored{{Keys::LastDir, m_start}}
                                            : Stored{{Keys::FirstTime, u"0"_s},
                                                     {Keys::LastDir, m_start},
                                                     {Keys::VgbFolder, emulator},
                                                     {Keys::Cheat, asked == Asked::Codes ? u"1"_s : u"0"_s}});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    if (asked == Asked::Codes) {
        OnNextModal([&](QWidget *window) {
            happened << ClassOf(window);
            QCOMPARE(ReadSetting(Keys::Shortname), SystemShortPath(cartridge));
            QTest::mouseClick(qobject_cast<FrmCheat *>(window)->CmdGGOK, Qt::LeftButton);
        });
    }
    QList<SeenMessage> seen;
    if (!message.isEmpty())
        AnswerNextMessage(seen);
    if (how == OpenBy::Drop) {
        // Dropped on the file list, the cartridge reaches the window; the launch follows the drop.
        QVERIFY(
            DropOn(form->File1->viewport(), {QUrl::fromLocalFile(QDir::fromNativeSeparators(cartridge))}));
        if (message.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(vgb.HasStarted(), 20000);
        else
            QTRY_COMPARE(seen.size(), 1);
    } else {
        form->OpenCartridge(cartridge);
    }

    QCOMPARE(form->Dir1->Path(), Native(m_root + u'/' + listsAt));
    QCOMPARE(ReadSetting(Keys::LastDir), Native(m_root + u'/' + listsAt));
    if (message.isEmpty()) {
        QCOMPARE(vgb.WaitForStart().arguments, QStringList{SystemShortPath(cartridge)});
        QCOMPARE(form->File1->FileName(), u"Tetris.gb"_s);
        QCOMPARE(seen.size(), 0);
    } else {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, message);
        QTest::qWait(100);
        QVERIFY(!vgb.HasStarted());
    }
    const QStringList expected = asked == Asked::Codes ? QStringList{u"tarvello::windows::FrmCheat"_s}
                                 : asked == Asked::FirstRun
                                     ? QStringList{u"QMessageBox"_s, u"tarvello::windows::frmOptions"_s}
                                     : QStringList();
    QCOMPARE(happened, expected);
    form->close();
}

void TestMainWindow::dropTakesOneLocalFile_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one local file") << QStringList{u"file:///games/Tetris.gb"_s} << true;
    QTest::newRow("two files") << QStringList{u"file:///games/a.gb"_s, u"file:///games/b.gb"_s} << false;
    QTest::newRow("a web address") << QStringList{u"https://example.org/Tetris.gb"_s} << false;
    QTest::newRow("no address at all") << QStringList() << false;
}

void TestMainWindow::dropTakesOneLocalFile()
{
    QFETCH(QStringList, urls);
    QFETCH(bool, taken);
    const auto form = OpenWindow({{Keys::FirstTime, u"0"_s}, {Keys::LastDir, m_start}});
    QVERIFY(form);
    QList<QUrl> list;
    for (const QString &url : urls)
        list << QUrl(url);
    QList<SeenMessage> seen;
    if (taken)
        AnswerNextMessage(seen); // /games/Tetris.gb is not there
    QCOMPARE(DropOn(form.get(), list), taken);
    if (taken)
        QTRY_COMPARE(seen.size(), 1);
    QTest::qWait(50);
    QVERIFY(AllModalsAnswered());
    form->close();
}

TARVELLO_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
