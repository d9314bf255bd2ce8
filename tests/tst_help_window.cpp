// The Help window: which files it hands to the text viewer, from where, and what happens when
// there is no viewer to hand them to.

#include "core/settings_store.h"
#include "support/modal_answers.h"
#include "support/test_support.h"
#include "windows/help_window.h"
#include "windows/settings_dialog.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensTheChosenFile_data();
    void opensTheChosenFile();
    void usesTheStoredFolderNotTheTypedOne();
    void escDoesNothing();
    void noViewer();

private:
    /// Shows the Help window modally and lets the action use it; closes it with its close box
    /// when the action left it open, and says whether it was open.
    static bool RunHelp(const std::function<void(frmHelp &)> &action);

    std::unique_ptr<ScopedSettingsLocation> m_settings;
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<StandInProgram> m_viewer;
    QByteArray m_oldPath;
};

void TestHelpWindow::initTestCase()
{
    ApplyProgramLook();
    m_oldPath = qgetenv("PATH");
}

void TestHelpWindow::init()
{
    m_settings = std::make_unique<ScopedSettingsLocation>();
    // The desktop's viewer is replaced by a stand-in that records the file it was asked to show.
    m_bin = std::make_unique<QTemporaryDir>();
    m_viewer = std::make_unique<StandInProgram>(m_bin->path(), u"xdg-open"_s);
    qputenv("PATH", QFile::encodeName(m_bin->path()) + ":/usr/bin:/bin");
}

void TestHelpWindow::cleanup()
{
    qputenv("PATH", m_oldPath);
    QVERIFY(AllModalsAnswered());
    ForgetModalAnswers();
    QCOMPARE(OpenWindows().size(), 0);
    m_viewer.reset();
    m_bin.reset();
    m_settings.reset();
}

bool TestHelpWindow::RunHelp(const std::function<void(frmHelp &)> &action)
{
    frmHelp help(nullptr);
    return RunModal(help, action);
}

void TestHelpWindow::opensTheChosenFile_data()
{
    QTest::addColumn<bool>("storeFolder");
    QTest::addColumn<QString>("vgbFolder");
    QTest::addColumn<bool>("tarvelloButton");
    QTest::addColumn<QString>("opened");

    QTest::newRow("Tarvello.txt") << false << QString() << true << ProgramFolder() + u"/Tarvello.txt"_s;
    QTest::newRow("vgb.txt in the program's folder by default")
        << false << QString() << false << ProgramFolder() + u"/vgb.txt"_s;
    QTest::newRow("vgb.txt in the stored folder") << true << u"/opt/vgb dos"_s << false
                                                  << u"/opt/vgb dos/vgb.txt"_s;
    QTest::newRow("vgb.txt in a root folder") << true << u"/"_s << false << u"/vgb.txt"_s;
    QTest::newRow("vgb.txt with an emptied folder") << true << QString() << false << u"/vgb.txt"_s;
}

void TestHelpWindow::opensTheChosenFile()
{
    QFETCH(bool, storeFolder);
    QFETCH(QString, vgbFolder);
    QFETCH(bool, tarvelloButton);
    QFETCH(QString, opened);
    if (storeFolder)
        QVERIFY(WriteSetting(Keys::VgbFolder, vgbFolder).ok());

    const bool leftOpen = RunHelp([&](frmHelp &help) {
        QTest::mouseClick(tarvelloButton ? help.cmdtarvellotxt : help.cmdvgbtxt, Qt::LeftButton);
    });
    QVERIFY(leftOpen);
    QCOMPARE(m_viewer->waitForStart().arguments, QStringList{opened});
}

void TestHelpWindow::usesTheStoredFolderNotTheTypedOne()
{
    QVERIFY(WriteSetting(Keys::VgbFolder, u"/games/vgb"_s).ok());
    frmOptions dialog(nullptr);
    OnNextModal([&](QWidget *) {
        dialog.SSTab1->SetTab(2);
        dialog.TxtExelocation->setText(u"/typed/not/confirmed"_s);
        OnNextModal([](QWidget *window) {
            auto *help = qobject_cast<frmHelp *>(window);
            QVERIFY(help);
            QTest::mouseClick(help->cmdvgbtxt, Qt::LeftButton);
            help->close();
        });
        QTest::mouseClick(dialog.cmdHelp, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        dialog.close();
    });
    dialog.ShowModal();
    QCOMPARE(m_viewer->waitForStart().arguments, QStringList{u"/games/vgb/vgb.txt"_s});
}

void TestHelpWindow::escDoesNothing()
{
    const bool leftOpen = RunHelp([](frmHelp &help) {
        QTest::keyClick(help.cmdtarvellotxt, Qt::Key_Escape);
        QVERIFY(help.isVisible());
    });
    QVERIFY(leftOpen);
    QVERIFY(!m_viewer->hasStarted());
}

void TestHelpWindow::noViewer()
{
    // Nothing on the search path can show a file.
    const QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    QList<SeenMessage> seen;
    const bool leftOpen = RunHelp([&](frmHelp &help) {
        AnswerNextMessage(seen);
        QTest::mouseClick(help.cmdvgbtxt, Qt::LeftButton);
    });
    QVERIFY(leftOpen);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].text, u"Run-Time Error 53 -File not found: no text viewer (xdg-open)"_s);
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
