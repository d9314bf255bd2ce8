// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Faults under the main window's lists, each made on a real file system: a folder or cartridge
// that goes away between listing and launch, names in many scripts and with shell characters,
// links that loop, a folder whose listing is refused, and a drive that disappears while listed.
// Each row checks what the user is told and that no other file was touched.

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/drives.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/cheat_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {
/// What the user does with the cartridge that has gone: Enter, Enter with "Cheat" on, or ".".
enum class Action { Enter, EnterWithCodes, Delete };

#ifndef Q_OS_WIN
bool HighlightFolder(FolderList *list, const QString &path)
{
    for (int i = 0; i < list->ListCount(); ++i) {
        if (list->List(i) == path) {
            list->SetListIndex(i);
            return true;
        }
    }
    return false;
}
#endif

void TypeInto(QWidget *list, Qt::Key key)
{
    list->setFocus();
    QTest::keyClick(list, key);
}

// A path in the system's own form, as the lists give it ("\\" on Windows, once between names).
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFaultsLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void launchOrDeleteAfterTheFileWent_data();
    void launchOrDeleteAfterTheFileWent();
    void namesOfEveryKind_data();
    void namesOfEveryKind();
#ifndef Q_OS_WIN
    // Symbolic links, file modes, and a drive that a folder or a tmpfs stands in for: POSIX's
    // own faults. Windows' folder removed while listed is the one above.
    void symbolicLinkLoops();
    void listingRefused_data();
    void listingRefused();
    void driveDisappearsWhileListed_data();
    void driveDisappearsWhileListed();
#endif

private:
    std::unique_ptr<Form1> OpenWindow(const QString &lastDir);

    std::optional<TestPlace> m_place;
    std::unique_ptr<StandInProgram> m_vgb;
    QString m_root;
    QString m_start;
    QString m_emulator;
};

void TestFaultsLists::initTestCase()
{
    ApplyProgramLook();
}

void TestFaultsLists::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    m_root = Native(m_place->CanonicalPath());
    m_start = Native(m_root + u"/start"_s);
    m_emulator = Native(m_root + u"/VGB"_s);
    QVERIFY(QDir().mkpath(m_start));
    QVERIFY(QDir().mkpath(m_emulator));
    m_vgb = std::make_unique<StandInProgram>(m_emulator, u"vgb.exe"_s);
    QVERIFY(QDir::setCurrent(m_start));
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s));
    QVERIFY(WriteSetting(Keys::VgbFolder, m_emulator));
}

void TestFaultsLists::cleanup()
{
    EndWindowTest();
    m_vgb.reset();
    m_place.reset();
}

std::unique_ptr<Form1> TestFaultsLists::OpenWindow(const QString &lastDir)
{
    if (!WriteSetting(Keys::LastDir, lastDir))
        return {};
    auto form = std::make_unique<Form1>();
    CheckListModels(*form);
    form->ShowModeless();
    return form;
}

void TestFaultsLists::launchOrDeleteAfterTheFileWent_data()
{
    QTest::addColumn<bool>("wholeFolder"); // the folder goes, or only the cartridge
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QStringList noName{QString(Messages::NoFilenameGiven)};
    const QStringList question{u"Are you sure you want to delete Tetris.gb?"_s};
    QTest::newRow("cartridge deleted, Enter") << false << Action::Enter << none;
    QTest::newRow("cartridge deleted, Enter with codes") << false << Action::EnterWithCodes << noName;
    QTest::newRow("cartridge deleted, then \".\"") << false << Action::Delete << question;
    QTest::newRow("folder gone, Enter") << true << Action::Enter << none;
    QTest::newRow("folder gone, Enter with codes") << true << Action::EnterWithCodes << noName;
    QTest::newRow("folder gone, then \".\"") << true << Action::Delete << question;
}

void TestFaultsLists::launchOrDeleteAfterTheFileWent()
{
    QFETCH(bool, wholeFolder);
    QFETCH(Action, action);
    QFETCH(QStringList, messages);

    const QString roms = Native(m_root + u"/Roms"_s);
    const QString other = Native(m_root + u"/Other"_s);
    QVERIFY(QDir().mkpath(roms));
    QVERIFY(QDir().mkpath(other));
    for (const QString &file :
         {Native(roms + u"/Tetris.gb"_s), Native(roms + u"/Zelda.gb"_s), Native(other + u"/Kirby.gb"_s)})
        QVERIFY(WriteFile(file, "cartridge"));
    QVERIFY(WriteSetting(Keys::Cheat, action == Action::EnterWithCodes ? u"1"_s : u"0"_s));
    const auto form = OpenWindow(roms);
    QVERIFY(SelectFile(form->File1, u"Tetris.gb"_s));

    // Another program takes the file, or the whole folder, away while the list still shows it.
    if (wholeFolder)
        QVERIFY(QDir(roms).removeRecursively());
    else
        QVERIFY(QFile::remove(Native(roms + u"/Tetris.gb"_s)));

    QStringList seen;
    if (action == Action::Delete) {
        OnNextModal([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            seen << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        TypeInto(form->File1, Qt::Key_Period);
        // Nothing to tell: the list reads its folder again, and shows what is really left.
        QCOMPARE(Listed(*form->File1), wholeFolder ? QStringList() : QStringList{u"Zelda.gb"_s});
    } else {
        QList<SeenMessage> boxes;
        if (action == Action::EnterWithCodes) {
            OnNextModal([&](QWidget *window) {
                auto *cheat = qobject_cast<FrmCheat *>(window);
                QVERIFY(cheat);
                // The code window's OK is the launch with codes, which has no cartridge to give.
                AnswerNextMessage(boxes);
                QTest::keyClicks(cheat->TxtGG1, u"01A-B2C"_s);
                QTest::mouseClick(cheat->CmdGGOK, Qt::LeftButton);
            });
        } else if (!messages.isEmpty()) {
            AnswerNextMessage(boxes);
        }
        TypeInto(form->File1, Qt::Key_Return);
        for (const SeenMessage &box : std::as_const(boxes))
            seen << box.text;
        if (action == Action::Enter) {
            // The plain launch starts the emulator with nothing after the blank, as it would on
            // any file that is not there, and the emulator says what it makes of that.
            QCOMPARE(m_vgb->WaitForStart().arguments, QStringList());
        } else {
            QTest::qWait(100);
            QVERIFY(!m_vgb->HasStarted());
        }
    }
    QCOMPARE(seen, messages);
    QCOMPARE(ReadSetting(Keys::Shortname), QString());

    // Nothing else was touched, and the window goes on working in another folder.
    QCOMPARE(FilesIn(roms), wholeFolder ? QStringList() : QStringList{u"Zelda.gb"_s});
    QCOMPARE(FilesIn(other), QStringList{u"Kirby.gb"_s});
    m_vgb->ForgetStart();
    QVERIFY(WriteSetting(Keys::Cheat, u"0"_s));
    QVERIFY(form->Dir1->SetPath(other));
    QVERIFY(SelectFile(form->File1, u"Kirby.gb"_s));
    TypeInto(form->File1, Qt::Key_Return);
    QCOMPARE(m_vgb->WaitForStart().arguments, QStringList{SystemShortPath(Native(other + u"/Kirby.gb"_s))});
    form->close();
}

void TestFaultsLists::namesOfEveryKind_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("accents and sharp s") << u"Spiele für Groß"_s << u"Pokémon Straße.gb"_s;
    QTest::newRow("Chinese and Japanese") << u"游戏"_s << u"ゼルダの伝説 夢をみる島.GB"_s;
    QTest::newRow("emoji") << u"🎮 games"_s << u"Kirby 🌟 Dream Land.gb"_s;
#ifdef Q_OS_WIN
    // Windows allows no double quote in a name.
    QTest::newRow("blanks, quotes, $, ; and a leading -")
        << u"-my 'roms'; $HOME"_s << u"-x 'Mario' Land $PATH; rm -rf ~.gb"_s;
#else
    QTest::newRow("blanks, quotes, $, ; and a leading -")
        << u"-my \"roms\"; $HOME"_s << u"-x 'Mario' \"Land\" $PATH; rm -rf ~.gb"_s;
#endif
}

void TestFaultsLists::namesOfEveryKind()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);

    const QString roms = Native(m_root + u'/' + folder);
    QVERIFY(QDir().mkpath(roms));
    QVERIFY(WriteFile(Native(roms + u'/' + name), "cartridge"));
    QVERIFY(WriteFile(Native(roms + u"/Keep.gb"_s), "keep"));
    QVERIFY(WriteFile(Native(roms + u"/notes.txt"_s), "notes"));
    const auto form = OpenWindow(roms);
    QCOMPARE(form->Dir1->Path(), roms);
    QCOMPARE(Listed(*form->File1).size(), 2);
    QVERIFY(Listed(*form->File1).contains(name));

    // Launched with the whole path as one argument, never split or read by a shell.
    QVERIFY(SelectFile(form->File1, name));
    TypeInto(form->File1, Qt::Key_Return);
    const StartRecord started = m_vgb->WaitForStart();
    // The system's own short form on Windows, whose names may then be plain ASCII.
    QCOMPARE(started.arguments, QStringList{SystemShortPath(Native(roms + u'/' + name))});
    QCOMPARE(started.workingFolder, QDir::fromNativeSeparators(m_emulator));

    // Deleted by "." and Yes: that file and no other.
    QList<SeenMessage> seen;
    AnswerNextMessage(seen, QMessageBox::Yes);
    TypeInto(form->File1, Qt::Key_Period);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, u"Are you sure you want to delete "_s + name + u'?');
    QCOMPARE(FilesIn(roms), QStringList({u"Keep.gb"_s, u"notes.txt"_s}));
    QCOMPARE(ReadFile(Native(roms + u"/Keep.gb"_s)), QByteArray("keep"));
    QCOMPARE(Listed(*form->File1), QStringList{u"Keep.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), roms);
    form->close();
}

#ifndef Q_OS_WIN
void TestFaultsLists::symbolicLinkLoops()
{
    const QString roms = Native(m_root + u"/Roms"_s);
    QVERIFY(QDir().mkpath(roms));
    QVERIFY(WriteFile(Native(roms + u"/Real.gb"_s), "cartridge"));
    // A link to itself, two links to each other, and a folder link back to its own folder.
    QVERIFY(::symlink("self.gb", QFile::encodeName(Native(roms + u"/self.gb"_s)).constData()) == 0);
    QVERIFY(::symlink("b.gb", QFile::encodeName(Native(roms + u"/a.gb"_s)).constData()) == 0);
    QVERIFY(::symlink("a.gb", QFile::encodeName(Native(roms + u"/b.gb"_s)).constData()) == 0);
    QVERIFY(::symlink(".", QFile::encodeName(Native(roms + u"/again"_s)).constData()) == 0);

    const auto form = OpenWindow(roms);
    QCOMPARE(form->Dir1->Path(), roms);
    QCOMPARE(Listed(*form->File1), QStringList{u"Real.gb"_s});
    QCOMPARE(form->Dir1->List(form->Dir1->ListCount() - 1), Native(roms + u"/again"_s));

    // Going round the folder loop opens the same files under a longer path, with no message.
    QVERIFY(HighlightFolder(form->Dir1, Native(roms + u"/again"_s)));
    TypeInto(form->Dir1, Qt::Key_Return);
    QCOMPARE(form->Dir1->Path(), Native(roms + u"/again"_s));
    QCOMPARE(Listed(*form->File1), QStringList{u"Real.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), Native(roms + u"/again"_s));
    QVERIFY(SelectFile(form->File1, u"Real.gb"_s));
    TypeInto(form->File1, Qt::Key_Return);
    QCOMPARE(m_vgb->WaitForStart().arguments, QStringList{Native(roms + u"/again/Real.gb"_s)});
    QCOMPARE(FilesIn(roms).size(), 4); // Real.gb and the three file links, all still there
    form->close();
}

void TestFaultsLists::listingRefused_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("Enter on the folder") << false;
    QTest::newRow("the startup folder") << true;
}

void TestFaultsLists::listingRefused()
{
    QFETCH(bool, atStart);
    const QString locked = Native(m_start + u"/Locked"_s);
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(WriteFile(Native(locked + u"/Secret.gb"_s), "cartridge"));
    QVERIFY(WriteFile(Native(m_start + u"/Tetris.gb"_s), "cartridge"));

    // Root reads every folder by a power of its own, which is set aside for this fault.
    FileModesObeyed modes;
    if (!modes.Made())
        QSKIP(qPrintable(modes.Why()));
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);

    std::unique_ptr<Form1> form;
    QList<SeenMessage> seen;
    if (atStart) {
        // The load passes over what fails in silence; the lists stay where they began.
        form = OpenWindow(locked);
    } else {
        form = OpenWindow(m_start);
        QVERIFY(HighlightFolder(form->Dir1, locked));
        AnswerNextMessage(seen);
        TypeInto(form->Dir1, Qt::Key_Return);
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    QCOMPARE(seen.size(), atStart ? 0 : 1);
    if (!atStart)
        QCOMPARE(seen[0].text, u"Run-Time Error 70 -Permission denied"_s);
    QCOMPARE(form->Dir1->Path(), m_start);
    QCOMPARE(Listed(*form->File1), QStringList{u"Tetris.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    QCOMPARE(FilesIn(locked), QStringList{u"Secret.gb"_s});
    form->close();
}

void TestFaultsLists::driveDisappearsWhileListed_data()
{
    QTest::addColumn<bool>("mounted"); // a real tmpfs unmounted, or a folder standing in for a drive
    QTest::newRow("folder drive removed") << false;
    QTest::newRow("tmpfs unmounted") << true;
}

void TestFaultsLists::driveDisappearsWhileListed()
{
    QFETCH(bool, mounted);
    const QString mountPoint = Native(m_root + u"/media"_s);
    QVERIFY(QDir().mkpath(mountPoint));
    std::unique_ptr<SmallVolume> tmpfs;
    if (mounted) {
        tmpfs = std::make_unique<SmallVolume>(mountPoint, 256);
        if (!tmpfs->Mounted())
            QSKIP(qPrintable(tmpfs->Why()));
    }
    const QString volumeRoot = Native(mountPoint + u"/CARD"_s);
    QVERIFY(QDir().mkpath(Native(volumeRoot + u"/games"_s)));
    QVERIFY(WriteFile(Native(volumeRoot + u"/games/Zelda.gb"_s), "cartridge"));
    QVERIFY(WriteFile(Native(m_start + u"/Tetris.gb"_s), "cartridge"));
    ScopedTestVolume card(volumeRoot, u"CARD"_s);

    const auto form = OpenWindow(Native(volumeRoot + u"/games"_s));
    QCOMPARE(form->Drive1->Drive(), card.Text());
    QCOMPARE(Listed(*form->File1), QStringList{u"Zelda.gb"_s});
    const QString startDrive = platform::driveText(*platform::volumeNamed(platform::driveOf(m_start)));
    form->Drive1->setCurrentIndex(form->Drive1->findText(startDrive));
    QCOMPARE(form->Dir1->Path(), m_start);

    // The card is pulled out while the drive list still offers it.
    if (mounted)
        tmpfs.reset();
    else
        QVERIFY(QDir(volumeRoot).removeRecursively());
    QVERIFY(!QFileInfo::exists(volumeRoot));

    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    form->Drive1->setCurrentIndex(form->Drive1->findText(card.Text()));

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, u"Drive is not ready."_s);
    QCOMPARE(form->Drive1->Drive(), startDrive);
    QCOMPARE(form->Drive1->currentText(), startDrive);
    QCOMPARE(form->Dir1->Path(), m_start);
    QCOMPARE(Listed(*form->File1), QStringList{u"Tetris.gb"_s});
    QCOMPARE(ReadSetting(Keys::LastDir), m_start);
    QCOMPARE(FilesIn(m_start), QStringList{u"Tetris.gb"_s});
    form->close();
}
#endif

TARVELLO_TEST_MAIN(TestFaultsLists)
#include "tst_faults_lists.moc"
