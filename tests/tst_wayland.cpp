// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every window natively on Wayland, under a weston of the test's own (headless, photographed by
// its screenshooter): each keeps its client size, draws its own title bar with the whole title
// and only the buttons it has (no maximise button), and shows on the screen at its own size.
//
// The program runs twice: first as the launcher, which starts weston and runs itself again as
// a Wayland client of it, then ends weston; the second run holds the tests.

#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "core/settings_store.h"
#include "tests/support/display_servers.h"
#include "tests/support/every_window.h"
#include "tests/support/modal_answers.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_support.h"
#include "windows/own_title_bar.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

constexpr const char *ClientRun = "TARVELLO_WAYLAND_CLIENT";
constexpr const char *NoCompositor = "TARVELLO_NO_COMPOSITOR";

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void windowsKeepTheirSizeAndTheirOwnTitleBar_data();
    void windowsKeepTheirSizeAndTheirOwnTitleBar();

private:
    std::optional<TestPlace> m_place;
    RecordingUi m_ui;
};

void TestWayland::initTestCase()
{
    if (qEnvironmentVariableIsSet(NoCompositor))
        QSKIP(qgetenv(NoCompositor).constData());
    QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
    ApplyProgramLook();
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s).ok());
}

void TestWayland::cleanup()
{
    EndWindowTest();
}

void TestWayland::windowsKeepTheirSizeAndTheirOwnTitleBar_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("main") << u"main"_s << u"Tarvello"_s << QSize(4680, 3495) << true;
    QTest::newRow("settings") << u"settings"_s << u"Settings"_s << QSize(6150, 4920) << false;
    QTest::newRow("GameGenie") << u"GameGenie"_s << u"Tarvello"_s << QSize(2775, 3255) << false;
    QTest::newRow("Help") << u"Help"_s << u"Help"_s << QSize(3435, 2190) << false;
    QTest::newRow("About") << u"About"_s << u"About Tarvello"_s << QSize(5730, 1980) << false;
}

void TestWayland::windowsKeepTheirSizeAndTheirOwnTitleBar()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QSize, twips);
    QFETCH(bool, minimise);

    const std::unique_ptr<Form> form = MakeWindow(window, m_ui);
    form->Load();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(300); // the compositor's answer to the window's first frame

    // Qt draws no decoration of its own; the window's client area keeps its layout's size.
    QCOMPARE(form->windowHandle()->frameMargins(), QMargins());
    const QSize client(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
    QCOMPARE(form->ClientArea().size(), client);
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->size(), form->minimumSize());
    QCOMPARE(form->windowTitle(), title);

    // Its own title bar: the whole title, a close box, a minimise button only on the main window,
    // and no other button at all (no maximise button on a window of fixed size).
    OwnTitleBar *bar = form->TitleBarShown();
    QVERIFY(bar);
    QVERIFY(bar->CloseButton()->isVisible());
    QCOMPARE(bar->MinimiseButton() != nullptr, minimise);
    QCOMPARE(bar->findChildren<QToolButton *>().size(), minimise ? 2 : 1);
    QFont bold = bar->font();
    bold.setBold(true);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(title) <= bar->TitleArea().width(),
             qPrintable(u"\"%1\" in %2 px"_s.arg(title).arg(bar->TitleArea().width())));
    // Every control lies below the title bar, inside the client area.
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != bar && !control->isWindow())
            QVERIFY(form->ClientArea().contains(control->geometry()));
    }

    // On the screen the window is exactly its own size: nothing drawn around it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QImage screen;
    QRect shown;
    QVERIFY(WaitFor([&] {
        screen = WestonScreenshot(runtime, OwnCompositor::Socket());
        shown = ShownOn(screen, OwnCompositor::Background());
        return shown.size() == form->size();
    }));
    QCOMPARE(shown.size(), form->size());
    if (const QByteArray keep = qgetenv("TARVELLO_SCREENSHOTS"); !keep.isEmpty())
        screen.copy(shown).save(QString::fromLocal8Bit(keep) + u"/wayland-"_s + window + u".png"_s);

    // The own close box closes the window as the desktop's would: no handler runs, nothing stays.
    bar->CloseButton()->click();
    QVERIFY(!form->isVisible());
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet(ClientRun)) {
        // The launcher: weston in a runtime folder of its own, then this program as its client.
        QCoreApplication launcher(argc, argv);
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ClientRun), u"1"_s);
        std::unique_ptr<OwnCompositor> weston;
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s);
        if (!HaveProgram(u"weston"_s) || !HaveProgram(u"weston-screenshooter"_s)) {
            environment.insert(QString::fromLatin1(NoCompositor), u"weston is not installed"_s);
        } else if (plugins.entryList({u"libqwayland*"_s}).isEmpty()) {
            environment.insert(QString::fromLatin1(NoCompositor), u"Qt's Wayland plug-in is not installed"_s);
        } else {
            weston = std::make_unique<OwnCompositor>(runtime.path());
            if (!weston->Ready())
                environment.insert(QString::fromLatin1(NoCompositor), u"weston could not be started"_s);
        }
        if (!environment.contains(QString::fromLatin1(NoCompositor))) {
            environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
            environment.insert(u"WAYLAND_DISPLAY"_s, OwnCompositor::Socket());
            environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
            // Qt's Wayland input method needs a seat, which the headless compositor has none of.
            environment.insert(u"QT_IM_MODULE"_s, u"compose"_s);
            environment.remove(u"DISPLAY"_s);
        }
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.setProcessEnvironment(environment);
        client.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        client.waitForFinished(-1);
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : 1;
    }
    QApplication application(argc, argv);
    TestWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
