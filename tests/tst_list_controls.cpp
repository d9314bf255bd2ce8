// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drive, folder and file lists on real folders: what each lists and in which order, the
// change events that assignments raise, the keys the lists keep handling themselves, the
// characters they pass on, and drives that are not ready.

#include <optional>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/drives.h"
#include "platform/native_names.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/list_controls.h"
#include "windows/list_models.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

/// What a name in the cartridge folder is: a name is hidden by its attribute on Windows, which
/// has no links of this kind, and by its leading dot elsewhere.
enum class Entry { File, Folder, Hidden, Link, DanglingLink };
/// Why a folder cannot be opened.
enum class Fault { Missing, File, Denied };

// Hides the file as the system hides one: by its attribute on Windows; elsewhere a name with a
// leading dot is hidden already.
bool HideFile(const QString &path)
{
#ifdef Q_OS_WIN
    return SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()), FILE_ATTRIBUTE_HIDDEN);
#else
    return QFileInfo(path).fileName().startsWith(u'.');
#endif
}

// A path in the system's own form, as the lists give it ("\" on Windows).
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The folder and each of its parent folders, from the root down.
QStringList FolderAndParents(const QString &folder)
{
    QStringList chain;
    QDir dir(folder);
    chain.prepend(Native(dir.absolutePath()));
    while (dir.cdUp())
        chain.prepend(Native(dir.absolutePath()));
    return chain;
}

} // namespace

class TestListControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filePattern_data();
    void filePattern();
    void otherPatterns_data();
    void otherPatterns();
    void filesSortWithoutCase_data();
    void filesSortWithoutCase();
    void fileSelectionAndRefresh();
    void fileListKeys();
    void keyAsciiPassedOn_data();
    void keyAsciiPassedOn();
    void typedLetterOnTheNamesBytes_data();
    void typedLetterOnTheNamesBytes();
    void folderEntries_data();
    void folderEntries();
    void folderPathChanges();
    void folderThatCannotBeOpened_data();
    void folderThatCannotBeOpened();
    void folderListKeysMoveOnlyTheHighlight();
    void doubleClickOpensAFolder();
    void drivesAndTheirCurrentFolders();
    void driveThatIsNotReady();

private:
    QString MakeFolder(const QString &relative);
    [[nodiscard]] bool MakeFile(const QString &relative);

    std::optional<TestPlace> m_place;
    QString m_root;
};

void TestListControls::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    m_root = Native(m_place->CanonicalPath());
}

void TestListControls::cleanup()
{
    EndWindowTest();
    m_place.reset();
}

QString TestListControls::MakeFolder(const QString &relative)
{
    const QString path = Native(m_root + u'/' + relative);
    QDir().mkpath(path);
    return path;
}

bool TestListControls::MakeFile(const QString &relative)
{
    return WriteFile(m_root + u'/' + relative, "cartridge");
}

void TestListControls::filePattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entry>("kind");
    QTest::addColumn<bool>("listed");

    QTest::newRow("lower case") << u"tetris.gb"_s << Entry::File << true;
    QTest::newRow("upper case") << u"TETRIS.GB"_s << Entry::File << true;
    QTest::newRow("mixed case") << u"Tetris.Gb"_s << Entry::File << true;
    QTest::newRow("blanks in the name") << u"Super Mario Land.gb"_s << Entry::File << true;
    QTest::newRow("more dots") << u"zelda.v1.1.gb"_s << Entry::File << true;
    QTest::newRow("colour cartridge") << u"x.gbc"_s << Entry::File << false;
    QTest::newRow("advance cartridge") << u"x.gba"_s << Entry::File << false;
    QTest::newRow("packed cartridge") << u"x.gb.zip"_s << Entry::File << false;
    QTest::newRow("no dot") << u"xgb"_s << Entry::File << false;
    QTest::newRow("folder") << u"folder.gb"_s << Entry::Folder << false;
    // Hidden by its attribute on Windows, by its leading dot elsewhere.
    QTest::newRow("hidden") << (OnWindows ? u"secret.gb"_s : u".secret.gb"_s) << Entry::Hidden << false;
    // Windows has no links of this kind.
    if (OnWindows)
        return;
    QTest::newRow("link to a file") << u"link.gb"_s << Entry::Link << true;
    QTest::newRow("dangling link") << u"dead.gb"_s << Entry::DanglingLink << false;
}

void TestListControls::filePattern()
{
    QFETCH(QString, name);
    QFETCH(Entry, kind);
    QFETCH(bool, listed);

    const QString folder = MakeFolder(u"roms"_s);
    QVERIFY(MakeFile(u"roms/control.gb"_s));
    const QString path = folder + QDir::separator() + name;
    switch (kind) {
    case Entry::File:
        QVERIFY(MakeFile(u"roms/"_s + name));
        break;
    case Entry::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Entry::Hidden:
        QVERIFY(MakeFile(u"roms/"_s + name));
        QVERIFY(HideFile(path));
        break;
    case Entry::Link:
        QVERIFY(QFile::link(folder + Native(u"/control.gb"_s), path));
        break;
    case Entry::DanglingLink:
        QVERIFY(QFile::link(folder + Native(u"/nothing-here"_s), path));
        break;
    }

    FileList list(u"*.gb"_s, nullptr);
    CheckModel(&list);
    QCOMPARE(list.Pattern(), u"*.gb"_s);
    QVERIFY(list.SetPath(folder).ok());
    QCOMPARE(list.Path(), folder);
    const QStringList expected = listed ? QStringList{u"control.gb"_s, name} : QStringList{u"control.gb"_s};
    QStringList shown = Listed(list);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(expected.begin(), expected.end()));
}

void TestListControls::otherPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("listed");

    // In a folder of: a.gb, ab.gbc, Game1.GB, game12.gb, readme
    QTest::newRow("every file") << u"*"_s
                                << QStringList(
                                       {u"a.gb"_s, u"ab.gbc"_s, u"Game1.GB"_s, u"game12.gb"_s, u"readme"_s});
    QTest::newRow("one character") << u"*.gb?"_s << QStringList{u"ab.gbc"_s};
    QTest::newRow("start and end") << u"GAME*.gb"_s << QStringList({u"Game1.GB"_s, u"game12.gb"_s});
    QTest::newRow("exactly one more") << u"game?.gb"_s << QStringList{u"Game1.GB"_s};
    QTest::newRow("stars around letters")
        << u"*a*b*"_s << QStringList({u"a.gb"_s, u"ab.gbc"_s, u"Game1.GB"_s, u"game12.gb"_s});
    QTest::newRow("star must reach the end")
        << u"*b"_s << QStringList({u"a.gb"_s, u"Game1.GB"_s, u"game12.gb"_s});
    QTest::newRow("whole name") << u"README"_s << QStringList{u"readme"_s};
    QTest::newRow("nothing fits") << u"*.gba"_s << QStringList();
}

void TestListControls::otherPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, listed);
    for (const char *name : {"a.gb", "ab.gbc", "Game1.GB", "game12.gb", "readme"})
        QVERIFY(MakeFile(QString::fromLatin1(name)));
    FileList list(pattern, nullptr);
    CheckModel(&list);
    QCOMPARE(Listed(list), listed);
}

void TestListControls::filesSortWithoutCase_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    QStringList names{u"b.gb"_s, u"a.gb"_s, u"C.GB"_s, u"A.gb"_s, u"_x.gb"_s, u"10.gb"_s, u"9.gb"_s};
    QStringList sorted{u"10.gb"_s, u"9.gb"_s, u"_x.gb"_s, u"A.gb"_s, u"a.gb"_s, u"b.gb"_s, u"C.GB"_s};
    // Windows' names are one file whatever their case: "A.gb" would be "a.gb" again.
    if (OnWindows) {
        names.removeAll(u"A.gb"_s);
        sorted.removeAll(u"A.gb"_s);
    }
    QTest::newRow("digits, marks and letters of either case") << names << sorted;
}

void TestListControls::filesSortWithoutCase()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    const QString folder = MakeFolder(u"roms"_s);
    for (const QString &name : std::as_const(names))
        QVERIFY(MakeFile(u"roms/"_s + name));
    FileList list(u"*.gb"_s, nullptr);
    CheckModel(&list);
    QVERIFY(list.SetPath(folder).ok());
    QCOMPARE(Listed(list), sorted);
}

void TestListControls::fileSelectionAndRefresh()
{
    const QString folder = MakeFolder(u"roms"_s);
    QVERIFY(MakeFile(u"roms/a.gb"_s));
    QVERIFY(MakeFile(u"roms/b.gb"_s));
    QVERIFY(MakeFile(u"a.gb"_s));

    // The list starts on the process's current folder.
    FileList list(u"*.gb"_s, nullptr);
    CheckModel(&list);
    QCOMPARE(list.Path(), m_root);
    QCOMPARE(Listed(list), QStringList{u"a.gb"_s});

    QVERIFY(list.SetPath(folder).ok());
    list.show();
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Taking the focus highlights no name: nothing is selected until the user picks one.
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(list.FileName(), QString());

    list.SetListIndex(1);
    QCOMPARE(list.FileName(), u"b.gb"_s);

    QVERIFY(MakeFile(u"roms/c.gb"_s));
    QVERIFY(QFile::remove(folder + Native(u"/a.gb"_s)));
    QCOMPARE(Listed(list), QStringList({u"a.gb"_s, u"b.gb"_s}));
    QVERIFY(list.Refresh().ok());
    QCOMPARE(Listed(list), QStringList({u"b.gb"_s, u"c.gb"_s}));
    QCOMPARE(list.FileName(), QString());

    // A folder that cannot be listed leaves the list as it was.
    const platform::Outcome missing = list.SetPath(m_root + Native(u"/missing"_s));
    QCOMPARE(missing.number(), platform::ErrorNumber::PathNotFound);
    QCOMPARE(list.Path(), folder);
    QCOMPARE(Listed(list), QStringList({u"b.gb"_s, u"c.gb"_s}));
}

void TestListControls::fileListKeys()
{
    const QString folder = MakeFolder(u"roms"_s);
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << u"game%1.gb"_s.arg(i, 2, 10, QChar(u'0'));
    names << u"Mario.gb"_s << u"metroid.gb"_s << u"Tetris.gb"_s;
    for (const QString &name : std::as_const(names))
        QVERIFY(MakeFile(u"roms/"_s + name));

    FileList list(u"*.gb"_s, nullptr);
    CheckModel(&list);
    QVERIFY(list.SetPath(folder).ok());
    list.show();
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.FileName(), u"game00.gb"_s);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.FileName(), u"game01.gb"_s);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.FileName(), u"Tetris.gb"_s);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.FileName(), u"game00.gb"_s);
    QTest::keyClick(&list, Qt::Key_PageDown);
    QVERIFY(list.ListIndex() > 1);
    const int afterPageDown = list.ListIndex();
    QTest::keyClick(&list, Qt::Key_PageUp);
    QVERIFY(list.ListIndex() < afterPageDown);

    // A typed letter jumps to the next name that begins with it, without regard to case.
    QTest::keyClick(&list, Qt::Key_M);
    QCOMPARE(list.FileName(), u"Mario.gb"_s);
    QTest::keyClick(&list, Qt::Key_M);
    QCOMPARE(list.FileName(), u"metroid.gb"_s);
    QTest::keyClick(&list, Qt::Key_T);
    QCOMPARE(list.FileName(), u"Tetris.gb"_s);
}

void TestListControls::keyAsciiPassedOn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyAscii"); // -1: no KeyPress

    QTest::newRow("Enter") << int(Qt::Key_Return) << u"\r"_s << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << u"\r"_s << 13;
    QTest::newRow("full stop") << int(Qt::Key_Period) << u"."_s << 46;
    QTest::newRow("letter") << int(Qt::Key_A) << u"a"_s << 97;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << u"\x7f"_s << -1;
    QTest::newRow("arrow") << int(Qt::Key_Down) << QString() << -1;
}

void TestListControls::keyAsciiPassedOn()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, keyAscii);

    QVERIFY(MakeFile(u"a.gb"_s));
    FileList files(u"*.gb"_s, nullptr);
    CheckModel(&files);
    FolderList folders(nullptr);
    CheckModel(&folders);
    for (QWidget *list : {static_cast<QWidget *>(&files), static_cast<QWidget *>(&folders)}) {
        QList<int> seen;
        if (auto *fileList = qobject_cast<FileList *>(list))
            connect(fileList, &FileList::KeyPress, this, [&](qint16 code) { seen << code; });
        else
            connect(qobject_cast<FolderList *>(list), &FolderList::KeyPress, this,
                    [&](qint16 code) { seen << code; });
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(list, &press);
        QCOMPARE(seen, keyAscii < 0 ? QList<int>() : QList<int>{keyAscii});
    }
}

void TestListControls::typedLetterOnTheNamesBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("begins");

    QTest::newRow("the same case") << QByteArray("tetris.gb") << u"t"_s << true;
    QTest::newRow("another case") << QByteArray("Tetris.gb") << u"t"_s << true;
    QTest::newRow("another letter") << QByteArray("Tetris.gb") << u"z"_s << false;
    // The Kelvin sign folds to "k", as a typed one always matched a name beginning with "k".
    QTest::newRow("a letter that folds to ASCII") << QByteArray("kirby.gb") << u"\u212a"_s << true;
    QTest::newRow("UTF-8 in another case") << QByteArray("\xc3\xa9toile.gb") << u"\u00c9"_s << true;
    QTest::newRow("a Latin-1 byte, as it is shown") << QByteArray("\xe9toile.gb") << u"\u00e9"_s << true;
    QTest::newRow("a Latin-1 byte in another case") << QByteArray("\xe9toile.gb") << u"\u00c9"_s << true;
    QTest::newRow("a control byte, shown as U+FFFD") << QByteArray("\x80.gb") << u"\ufffd"_s << true;
    QTest::newRow("beyond the basic plane") << QByteArray("\xf0\x9f\x92\x80 Skull.gb") << u"s"_s << false;
    QTest::newRow("cut after two bytes") << QByteArray("\xe2\x84") << u"\u00e2"_s << true;
}

void TestListControls::typedLetterOnTheNamesBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, letter);
    QFETCH(bool, begins);
    // The whole name made readable, as the lists searched it before they kept the bytes.
    QCOMPARE(platform::readableName(platform::textOfName(name)).startsWith(letter, Qt::CaseInsensitive),
             begins);
    QCOMPARE(ShownNameBeginsWith(name, letter), begins);
}

void TestListControls::folderEntries_data()
{
    QTest::addColumn<bool>("links"); // a link to a folder and one to a file beside the folders

    // Windows has no links of this kind.
    QTest::newRow(OnWindows ? "folders" : "folders and links") << !OnWindows;
}

void TestListControls::folderEntries()
{
    QFETCH(bool, links);
    const QString open = MakeFolder(u"games/roms"_s);
    MakeFolder(u"games/roms/beta"_s);
    MakeFolder(u"games/roms/Alpha"_s);
    MakeFolder(u"games/roms/gamma boy"_s);
    MakeFolder(u"games/roms/.git"_s);
    QVERIFY(MakeFile(u"games/roms/tetris.gb"_s));
    // A link to a folder is listed as a folder, a link to a file is not.
    if (links) {
        QVERIFY(QFile::link(m_root + Native(u"/games"_s), open + Native(u"/Linked"_s)));
        QVERIFY(QFile::link(open + Native(u"/tetris.gb"_s), open + Native(u"/file-link"_s)));
    }

    FolderList list(nullptr);
    CheckModel(&list);
    QCOMPARE(list.Path(), m_root);
    QVERIFY(list.SetPath(open).ok());
    QCOMPARE(list.Path(), open);

    QStringList expected = FolderAndParents(open);
    const int openRow = static_cast<int>(expected.size()) - 1;
    expected << open + Native(u"/Alpha"_s) << open + Native(u"/beta"_s) << open + Native(u"/gamma boy"_s);
    if (links)
        expected << open + Native(u"/Linked"_s);
    QCOMPARE(Listed(list), expected);
    QCOMPARE(list.ListIndex(), openRow);
    QCOMPARE(list.List(0), Native(QDir::rootPath()));
    // Outside the entries, the open folder stands, so nothing else can be opened by mistake.
    QCOMPARE(list.List(list.ListCount()), open);
    QCOMPARE(list.List(-1), open);
}

void TestListControls::folderPathChanges()
{
    const QString sub = MakeFolder(u"sub"_s);
    FolderList list(nullptr);
    CheckModel(&list);
    QSignalSpy changes(&list, &FolderList::Change);
    QString pathSeenInside;
    connect(&list, &FolderList::Change, this, [&] { pathSeenInside = list.Path(); });

    QVERIFY(list.SetPath(sub).ok());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(pathSeenInside, sub); // raised inside the assignment, with the new path in place

    QVERIFY(list.SetPath(sub + Native(u"/"_s)).ok()); // the same folder: no change, no event
    QVERIFY(list.SetPath(m_root + Native(u"/sub/../sub"_s)).ok());
    QCOMPARE(changes.size(), 1);

    QVERIFY(list.SetPath(u".."_s).ok()); // a relative path is taken from the current folder
    QCOMPARE(list.Path(), Native(QFileInfo(m_root).path()));
    QCOMPARE(changes.size(), 2);
}

void TestListControls::folderThatCannotBeOpened_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << Fault::Missing << 76;
    QTest::newRow("a file") << Fault::File << 76;
#ifndef Q_OS_WIN
    // File modes; Windows' own access rules are not file modes.
    QTest::newRow("no permission") << Fault::Denied << 70;
#endif
}

void TestListControls::folderThatCannotBeOpened()
{
    QFETCH(Fault, fault);
    QFETCH(int, number);

    const QString target = m_root + Native(u"/target"_s);
    if (fault == Fault::File) {
        QVERIFY(MakeFile(u"target"_s));
    }
    if (fault == Fault::Denied) {
        if (RunningAsRoot())
            QSKIP("root reads every folder whatever its mode");
        MakeFolder(u"target"_s);
        QVERIFY(SetFileMode(target, 0));
    }
    MakeFolder(u"shown"_s);
    QVERIFY(MakeFile(u"shown/a.gb"_s));

    FolderList folders(nullptr);
    CheckModel(&folders);
    FileList files(u"*.gb"_s, nullptr);
    CheckModel(&files);
    QVERIFY(folders.SetPath(m_root + Native(u"/shown"_s)).ok());
    QVERIFY(files.SetPath(m_root + Native(u"/shown"_s)).ok());
    const QStringList before = Listed(folders);
    QSignalSpy changes(&folders, &FolderList::Change);

    const platform::Outcome folderOutcome = folders.SetPath(target);
    const platform::Outcome fileOutcome = files.SetPath(target);
    if (fault == Fault::Denied)
        SetFileMode(target, 0755);

    QCOMPARE(folderOutcome.number(), number);
    QCOMPARE(fileOutcome.number(), number);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(folders.Path(), m_root + Native(u"/shown"_s));
    QCOMPARE(Listed(folders), before);
    QCOMPARE(files.Path(), m_root + Native(u"/shown"_s));
    QCOMPARE(Listed(files), QStringList{u"a.gb"_s});
}

void TestListControls::folderListKeysMoveOnlyTheHighlight()
{
    for (const QString &name : {u"alpha"_s, u"beta"_s, u"bravo"_s, u"charlie"_s})
        MakeFolder(u"open/"_s + name);
    FolderList list(nullptr);
    CheckModel(&list);
    QVERIFY(list.SetPath(m_root + Native(u"/open"_s)).ok());
    list.show();
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changes(&list, &FolderList::Change);
    const int openRow = list.ListIndex();

    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.List(list.ListIndex()), m_root + Native(u"/open/alpha"_s));
    QTest::keyClick(&list, Qt::Key_B);
    QCOMPARE(list.List(list.ListIndex()), m_root + Native(u"/open/beta"_s));
    QTest::keyClick(&list, Qt::Key_B);
    QCOMPARE(list.List(list.ListIndex()), m_root + Native(u"/open/bravo"_s));
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.List(list.ListIndex()), m_root + Native(u"/open/charlie"_s));
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.ListIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.ListIndex(), 0);
    // Enter is the window's to handle: the list itself opens nothing on it.
    list.SetListIndex(openRow + 1);
    QTest::keyClick(&list, Qt::Key_Return);

    QCOMPARE(changes.size(), 0);
    QCOMPARE(list.Path(), m_root + Native(u"/open"_s));
}

void TestListControls::doubleClickOpensAFolder()
{
    MakeFolder(u"open/child"_s);
    MakeFolder(u"open/gone"_s);
    FolderList list(nullptr);
    CheckModel(&list);
    QVERIFY(list.SetPath(m_root + Native(u"/open"_s)).ok());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changes(&list, &FolderList::Change);

    const auto rowOf = [&](const QString &path) { return static_cast<int>(Listed(list).indexOf(path)); };
    const auto doubleClick = [&](int row) {
        const QRect place = list.visualRect(list.model()->index(row, 0));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place.center());
    };

    doubleClick(rowOf(m_root + Native(u"/open/child"_s)));
    QCOMPARE(list.Path(), m_root + Native(u"/open/child"_s));
    QCOMPARE(changes.size(), 1);

    doubleClick(rowOf(m_root + Native(u"/open"_s)));
    QCOMPARE(list.Path(), m_root + Native(u"/open"_s));
    QCOMPARE(changes.size(), 2);

    // A folder that went away since it was listed: reported with its error, and the list stays.
    // The list tells the user nothing itself; a box it showed would be answered and counted.
    QVERIFY(QDir().rmdir(m_root + Native(u"/open/gone"_s)));
    QList<platform::RunTimeError> reported;
    connect(&list, &FolderList::OpenFailed, this,
            [&](const platform::RunTimeError &error) { reported.append(error); });
    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    doubleClick(rowOf(m_root + Native(u"/open/gone"_s)));
    QCOMPARE(seen.size(), 0);
    ForgetModalAnswers();
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0].number, platform::ErrorNumber::PathNotFound);
    QCOMPARE(reported[0].message(), u"Run-Time Error 76 -Path not found"_s);
    QCOMPARE(list.Path(), m_root + Native(u"/open"_s));
    QCOMPARE(changes.size(), 2);
}

#ifdef Q_OS_WIN
// Windows' own drives: the letters of the machine (Wine's C: and Z:), each with the system's own
// current folder, and a letter that the machine does not have.
void TestListControls::drivesAndTheirCurrentFolders()
{
    // A second drive with a folder of its own: Wine maps the host's root to Z:.
    QString otherTmp;
    for (const QFileInfo &drive : QDir::drives()) {
        const QString tmp = drive.absoluteFilePath() + u"tmp"_s;
        if (drive.absoluteFilePath().left(2).compare(m_root.left(2), Qt::CaseInsensitive) != 0 &&
            QFileInfo(tmp).isDir() && QFileInfo(tmp).isWritable())
            otherTmp = tmp;
    }
    if (otherTmp.isEmpty())
        QSKIP("No second drive with a writable tmp folder");
    QTemporaryDir otherDir(otherTmp + u"/tst_list_controls-XXXXXX"_s);
    QVERIFY(otherDir.isValid());
    const QString other = Native(QDir(otherDir.path()).canonicalPath());
    QVERIFY(QDir().mkpath(other + Native(u"/games/gb"_s)));
    MakeFolder(u"here"_s);
    const std::optional<platform::Volume> otherVolume = platform::volumeNamed(other.left(2));
    QVERIFY(otherVolume);
    const QString otherText = platform::driveText(*otherVolume);
    // The letter and colon, lower case, as the drive list shows it.
    QCOMPARE(otherText.left(2), other.left(2).toLower());

    DriveList drives(nullptr);
    FolderList folders(nullptr);
    CheckModel(&folders);
    const QString startDrive = drives.Drive();
    QCOMPARE(startDrive.left(2), m_root.left(2).toLower());
    QCOMPARE(platform::driveOf(m_root), m_root.left(2));
    QCOMPARE(platform::driveOf(other + Native(u"/games"_s)), other.left(2));
    QVERIFY(folders.SetPath(m_root + Native(u"/here"_s)).ok());

    QSignalSpy changes(&drives, &DriveList::Change);
    QVERIFY(drives.SetDrive(otherText).ok());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(drives.currentText(), otherText);
    QVERIFY(drives.SetDrive(other.left(2)).ok()); // the same drive: no event
    QCOMPARE(changes.size(), 1);

    // A drive opens at the system's current folder of that drive, then where the user last was.
    QVERIFY(folders.OpenDrive(drives.Drive()).ok());
    QCOMPARE(folders.Path().left(2).toUpper(), other.left(2).toUpper());
    QVERIFY(QFileInfo(folders.Path()).isDir());
    QVERIFY(folders.SetPath(other + Native(u"/games/gb"_s)).ok());

    QVERIFY(drives.SetDrive(startDrive).ok());
    QCOMPARE(changes.size(), 2);
    QVERIFY(folders.OpenDrive(drives.Drive()).ok());
    QCOMPARE(folders.Path(), m_root + Native(u"/here"_s));
    QVERIFY(folders.OpenDrive(otherText).ok());
    QCOMPARE(folders.Path(), other + Native(u"/games/gb"_s));

    // A remembered folder that has gone gives way to the drive's root.
    QVERIFY(folders.SetPath(other + Native(u"/games"_s)).ok());
    QVERIFY(folders.OpenDrive(startDrive).ok());
    QVERIFY(QDir(other + Native(u"/games"_s)).removeRecursively());
    QVERIFY(folders.OpenDrive(otherText).ok());
    QCOMPARE(folders.Path(), other.left(3));

    // A text that names no drive changes nothing.
    QCOMPARE(drives.SetDrive(u"no such drive"_s).number(), platform::ErrorNumber::DeviceUnavailable);
    QCOMPARE(drives.Drive(), startDrive);
    QCOMPARE(changes.size(), 2);
}

void TestListControls::driveThatIsNotReady()
{
    // A letter the machine does not have, offered in the drive list.
    QString letters;
    for (const QFileInfo &drive : QDir::drives())
        letters += drive.absoluteFilePath().left(1).toUpper();
    QChar unused = u'Q';
    for (char16_t letter = u'Y'; letter >= u'D' && letters.contains(unused); --letter)
        unused = QChar(letter);
    QVERIFY2(!letters.contains(unused), qPrintable(letters));
    ScopedTestVolume volume(QString(unused) + u":\\"_s);
    MakeFolder(u"here"_s);

    DriveList drives(nullptr);
    FolderList folders(nullptr);
    CheckModel(&folders);
    QVERIFY(folders.SetPath(m_root + Native(u"/here"_s)).ok());
    QCOMPARE(volume.Text(), QString(unused).toLower() + u':');
    QVERIFY(drives.findText(volume.Text()) >= 0);

    QSignalSpy changes(&drives, &DriveList::Change);
    QVERIFY(drives.SetDrive(volume.Text()).ok()); // choosing it works; opening it does not
    QCOMPARE(changes.size(), 1);
    QSignalSpy folderChanges(&folders, &FolderList::Change);
    QCOMPARE(folders.OpenDrive(drives.Drive()).number(), platform::ErrorNumber::DeviceUnavailable);
    QCOMPARE(folders.Path(), m_root + Native(u"/here"_s));
    QCOMPARE(folderChanges.size(), 0);
}
#else
void TestListControls::drivesAndTheirCurrentFolders()
{
    const QString volumeRoot = MakeFolder(u"volume"_s);
    MakeFolder(u"volume/games/gb"_s);
    MakeFolder(u"here"_s);
    ScopedTestVolume volume(volumeRoot, u"GAMES"_s);
    QCOMPARE(volume.Text(), volumeRoot + u" [GAMES]"_s);

    // Each list starts on the process's drive and folder.
    DriveList drives(nullptr);
    FolderList folders(nullptr);
    CheckModel(&folders);
    const QString startDrive = drives.Drive();
    QCOMPARE(platform::driveOf(m_root), startDrive.section(u" ["_s, 0, 0));
    QCOMPARE(platform::driveOf(volumeRoot + Native(u"/games"_s)), volumeRoot);
    QCOMPARE(platform::driveOf(u"relative/path"_s), QString());
    QVERIFY(folders.SetPath(m_root + Native(u"/here"_s)).ok());

    QSignalSpy changes(&drives, &DriveList::Change);
    QString driveSeenInside;
    connect(&drives, &DriveList::Change, this, [&] { driveSeenInside = drives.Drive(); });

    QVERIFY(drives.SetDrive(volumeRoot).ok());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(driveSeenInside, volume.Text());
    QCOMPARE(drives.currentText(), volume.Text());
    QVERIFY(drives.SetDrive(volume.Text()).ok()); // the same drive: no event
    QCOMPARE(changes.size(), 1);

    // A drive opens at its root first, then where the user last was on it.
    QVERIFY(folders.OpenDrive(drives.Drive()).ok());
    QCOMPARE(folders.Path(), volumeRoot);
    QVERIFY(folders.SetPath(volumeRoot + Native(u"/games/gb"_s)).ok());

    QVERIFY(drives.SetDrive(startDrive).ok());
    QCOMPARE(changes.size(), 2);
    QVERIFY(folders.OpenDrive(drives.Drive()).ok());
    QCOMPARE(folders.Path(), m_root + Native(u"/here"_s));

    QVERIFY(folders.OpenDrive(volume.Text()).ok());
    QCOMPARE(folders.Path(), volumeRoot + Native(u"/games/gb"_s));

    // A remembered folder that has gone gives way to the drive's root.
    QVERIFY(folders.SetPath(volumeRoot + Native(u"/games"_s)).ok());
    QVERIFY(folders.OpenDrive(startDrive).ok());
    QVERIFY(QDir(volumeRoot + Native(u"/games"_s)).removeRecursively());
    QVERIFY(folders.OpenDrive(volume.Text()).ok());
    QCOMPARE(folders.Path(), volumeRoot);

    // A text that names no drive changes nothing.
    QCOMPARE(drives.SetDrive(u"no such drive"_s).number(), platform::ErrorNumber::DeviceUnavailable);
    QCOMPARE(drives.Drive(), startDrive);
    QCOMPARE(changes.size(), 2);
}

void TestListControls::driveThatIsNotReady()
{
    const QString gone = m_root + Native(u"/unplugged"_s);
    ScopedTestVolume volume(gone);
    MakeFolder(u"here"_s);

    DriveList drives(nullptr);
    FolderList folders(nullptr);
    CheckModel(&folders);
    QVERIFY(folders.SetPath(m_root + Native(u"/here"_s)).ok());
    QVERIFY(drives.findText(volume.Text()) >= 0);

    QSignalSpy changes(&drives, &DriveList::Change);
    QVERIFY(drives.SetDrive(gone).ok()); // choosing it works; opening it does not
    QCOMPARE(changes.size(), 1);
    QSignalSpy folderChanges(&folders, &FolderList::Change);
    QCOMPARE(folders.OpenDrive(drives.Drive()).number(), platform::ErrorNumber::DeviceUnavailable);
    QCOMPARE(folders.Path(), m_root + Native(u"/here"_s));
    QCOMPARE(folderChanges.size(), 0);

    // Once it is there, the same drive opens.
    MakeFolder(u"unplugged"_s);
    QVERIFY(folders.OpenDrive(drives.Drive()).ok());
    QCOMPARE(folders.Path(), gone);
}

#endif

TARVELLO_TEST_MAIN(TestListControls)
#include "tst_list_controls.moc"
