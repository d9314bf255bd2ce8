// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows while a call on a volume takes its time: they go on painting under the busy
// cursor, no user input reaches a handler (nor is it kept for later), a timer's handler and
// the program's later calls wait for the end, Esc gives the wait up at once, and closing the
// main window ends the program even though the call never ends. The call is held here by the test itself; the
// FUSE volumes of tst_faults_volumes make the same waits for real.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "core/settings_store.h"
#include "platform/volume_calls.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_support.h"
#include "windows/about_window.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;
using windows::Form1;

namespace {

/// The child's environment variable: what it does while its call hangs.
constexpr const char *kChildAct = "TARVELLO_WAIT_CHILD";
constexpr const char *kWaitEnded = "the wait ended";

/// What the user does while the call waits.
enum class Act { Nothing, ClickAbout, Esc, Close };

/// Posts to the windows' thread, from the call's, what the user does.
void PostAct(Act act, QWidget *window, QWidget *about)
{
    switch (act) {
    case Act::Nothing:
        break;
    case Act::ClickAbout: {
        const QPointF at = QRectF(about->rect()).center();
        const QPointF global = about->mapToGlobal(at);
        QCoreApplication::postEvent(about, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(about, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        break;
    }
    case Act::Esc:
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        break;
    case Act::Close:
        QCoreApplication::postEvent(window, new QCloseEvent);
        break;
    }
}

/// The same from the call's thread: the events are made on the windows' thread, where their
/// devices live.
void PostActFromCall(Act act, QWidget *window, QWidget *about)
{
    QMetaObject::invokeMethod(window, [act, window, about] { PostAct(act, window, about); });
}

/// A call that waits until it is let go, as one on a volume whose server went away.
struct HeldCall
{
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    ~HeldCall() { letGo(); }
    void letGo()
    {
        if (!m_letGo)
            release->set_value();
        m_letGo = true;
    }

private:
    bool m_letGo = false;
};

/// Counts the window's paints while the wait lasts.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const std::atomic<bool> &waiting) : m_waiting(waiting) {}
    int inWait = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_waiting.load())
            ++inWait;
        return false;
    }

private:
    const std::atomic<bool> &m_waiting;
};

std::unique_ptr<Form1> OpenMainWindow(const QString &folder)
{
    if (!WriteSetting(Keys::FirstTime, u"0"_s) || !WriteSetting(Keys::LastDir, folder))
        return nullptr;
    auto form = std::make_unique<Form1>();
    form->ShowModeless();
    return form;
}

/// The program run as a child: the main window, and a call that never ends, during which the
/// act comes. Prints kWaitEnded if the wait ever ends.
int RunChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    TestPlace place;
    const auto form = OpenMainWindow(place.CanonicalPath());
    if (!place.IsValid() || !form)
        return 2;
    const Act act = qEnvironmentVariable(kChildAct) == u"close"_s ? Act::Close : Act::Esc;
    auto never = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = never->get_future().share();
    QWidget *window = form.get();
    QWidget *about = form->Command3;
    (void)platform::runOnVolume(place.CanonicalPath(), [act, window, about, released] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PostActFromCall(act, window, about);
        released.wait();
    });
    std::printf("%s\n", kWaitEnded);
    std::fflush(stdout);
    std::_Exit(3); // the call still hangs: nothing waits for it
}

} // namespace

class TestVolumeWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void inputWaitsNeverReachAHandler_data();
    void inputWaitsNeverReachAHandler();
    void laterCallsWaitForTheEnd_data();
    void laterCallsWaitForTheEnd();
    void escGivesTheWaitUp();
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();

private:
    std::optional<TestPlace> m_place;
};

void TestVolumeWait::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestVolumeWait::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
}

void TestVolumeWait::cleanup()
{
    EndWindowTest();
    m_place.reset();
}

void TestVolumeWait::inputWaitsNeverReachAHandler_data()
{
    QTest::addColumn<bool>("waiting"); // the click comes while a call waits
    QTest::newRow("while a call waits") << true;
    QTest::newRow("with no call waiting") << false;
}

void TestVolumeWait::inputWaitsNeverReachAHandler()
{
    // The user clicks About while the call takes its time: the click is dropped, the window is
    // painted meanwhile under the busy cursor, and a timer due meanwhile fires after the wait.
    QFETCH(bool, waiting);
    const auto form = OpenMainWindow(m_place->CanonicalPath());
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    bool aboutOpened = false;
    if (!waiting) {
        // Without a wait the same click does open About: the click is real.
        OnNextModal([&aboutOpened](QWidget *shown) {
            aboutOpened = qobject_cast<windows::frmAbout *>(shown) != nullptr;
            shown->close();
        });
        PostAct(Act::ClickAbout, form.get(), form->Command3);
        QTRY_VERIFY(aboutOpened);
        return;
    }

    std::atomic<bool> inWait{true};
    bool timerFiredInWait = false;
    bool timerFired = false;
    QTimer::singleShot(10, form.get(), [&] {
        timerFired = true;
        timerFiredInWait = inWait.load();
    });
    PaintCounter paints(inWait);
    form->installEventFilter(&paints);
    std::optional<Qt::CursorShape> cursor;
    QWidget *window = form.get();
    QWidget *about = form->Command3;
    const bool answered = platform::runOnVolume(m_place->CanonicalPath(), [&, window, about] {
        std::this_thread::sleep_for(platform::VolumeGlance * 4);
        QMetaObject::invokeMethod(window, [&, window] {
            if (const QCursor *shown = QGuiApplication::overrideCursor())
                cursor = shown->shape();
            window->update();
        });
        PostActFromCall(Act::ClickAbout, window, about);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    inWait.store(false);
    QVERIFY(answered);
    QVERIFY(paints.inWait > 0);
    QCOMPARE(cursor, std::optional<Qt::CursorShape>(Qt::BusyCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The click is not kept for after the wait either.
    QTest::qWait(200);
    QCOMPARE(OpenWindows(form.get()).size(), 0);
    QTRY_VERIFY(timerFired);
    QVERIFY(!timerFiredInWait);
    form->close();
}

void TestVolumeWait::laterCallsWaitForTheEnd_data()
{
    QTest::addColumn<QString>("how"); // how the calls were asked for
    QTest::newRow("asked for before the wait") << u"later"_s;
    QTest::newRow("asked for from another thread during the wait") << u"thread"_s;
    QTest::newRow("the end of a volume call, told during the wait") << u"volume"_s;
}

void TestVolumeWait::laterCallsWaitForTheEnd()
{
    // Calls of the program's that come due while the window waits (a dropped cartridge, a
    // command line's, the end of a call on a volume) are handlers too: none runs inside the
    // wait, each runs after it in the order it came, and none once its receiver is gone.
    QFETCH(QString, how);
    const auto form = OpenMainWindow(m_place->CanonicalPath());
    QVERIFY(form);
    const QString folder = m_place->CanonicalPath();
    std::atomic<bool> inWait{false};
    QStringList ran;
    bool ranInWait = false;
    auto gone = std::make_unique<QObject>();
    const auto record = [&](const QString &name) {
        return [&, name] {
            ran << name;
            ranInWait = ranInWait || inWait.load();
        };
    };
    const auto ask = [&](QObject *receiver, const QString &name) {
        if (how != u"volume"_s) {
            platform::callLater(receiver, record(name));
            return;
        }
        // Refused at once, as the volume's call has not ended: its end is told all the same.
        platform::runOnVolumeLater(
            folder, [] {}, receiver, [ended = record(name)](bool) { ended(); });
    };
    const auto askAll = [&] {
        ask(form.get(), u"first"_s);
        ask(gone.get(), u"gone"_s);
        ask(form.get(), u"second"_s);
    };
    // Later calls asked for before the wait come due in its first look at the events; the
    // others are asked for once the wait shows.
    if (how == u"later"_s)
        askAll();
    inWait.store(true);
    const bool answered = platform::runOnVolume(folder, [&] {
        std::this_thread::sleep_for(platform::VolumeGlance * 2);
        if (how == u"thread"_s)
            askAll();
        else if (how == u"volume"_s)
            QMetaObject::invokeMethod(form.get(), askAll);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    inWait.store(false);
    QVERIFY(answered);
    gone.reset();
    // The ends of volume calls come from threads of their own, in no order of their asking.
    const auto inOrder = [&] {
        QStringList seen = ran;
        if (how == u"volume"_s)
            seen.sort();
        return seen;
    };
    QTRY_COMPARE(inOrder(), (QStringList{u"first"_s, u"second"_s}));
    QVERIFY(!ranInWait);
    QTest::qWait(50);
    QCOMPARE(inOrder(), (QStringList{u"first"_s, u"second"_s}));
    form->close();
}

void TestVolumeWait::escGivesTheWaitUp()
{
    const auto form = OpenMainWindow(m_place->CanonicalPath());
    QVERIFY(form);
    const QString folder = m_place->CanonicalPath();
    HeldCall held;
    QWidget *window = form.get();
    QElapsedTimer clock;
    clock.start();
    const bool answered =
        platform::runOnVolume(folder, [window, released = held.released, ended = held.ended] {
            std::this_thread::sleep_for(platform::VolumeGlance * 4);
            PostActFromCall(Act::Esc, window, nullptr);
            released.wait_for(std::chrono::seconds(60));
            ended->store(true);
        });
    qInfo("given up after %lld ms", clock.elapsed());
    QVERIFY(!answered);
    QVERIFY(!held.ended->load());
    // The call has not ended: it is the volume's busy mark, given up well before the silence.
    QVERIFY(clock.elapsed() < platform::VolumeSilenceLimit.count());
    QVERIFY(platform::volumeBusy(folder));
    QCOMPARE(platform::askVolume<int>(folder, [] { return 1; }), std::nullopt);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The volume answers again: the mark lifts when the call returns.
    held.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(held.ended->load(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::volumeBusy(folder), 20000);
    QCOMPARE(platform::askVolume<int>(folder, [] { return 2; }), std::optional<int>(2));
    form->close();
}

void TestVolumeWait::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<bool>("waitEnds"); // the program goes on after the wait
    QTest::addColumn<int>("exitCode");
    QTest::newRow("closed") << u"close"_s << false << 0;
    QTest::newRow("Esc, for a wait that does end") << u"esc"_s << true << 3;
}

void TestVolumeWait::closingTheMainWindowEndsTheProgram()
{
    // The program itself, with a call that never ends: closing the main window ends it at once.
    QFETCH(QString, act);
    QFETCH(bool, waitEnds);
    QFETCH(int, exitCode);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildAct), act);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The child ends without removing its folders, so they are made inside this test's own.
    environment.insert(u"TMPDIR"_s, m_place->Path());
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(m_place->CanonicalPath());
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    const bool finished = child.waitForFinished(int(platform::VolumeSilenceLimit.count()) + 1000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(finished, "the program went on waiting for the call");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QCOMPARE(child.readAllStandardOutput().contains(kWaitEnded), waitEnds);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildAct))
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    TestVolumeWait test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_volume_wait.moc"
