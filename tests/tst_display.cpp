// The real tarvello program on real display servers of the test's own: an X server (Xvfb) and
// a Wayland compositor (weston, headless). With a usable X display beside a Wayland display that
// cannot be used (no compositor there, or no Wayland plug-in of Qt), the window opens on X; under
// weston alone it opens natively, at its own size. Every server is ended by the test, also when
// a check fails.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/// A program started for the test; killed with its whole process group when the object goes,
/// and by the system as soon as the test's own process ends, however it ends.
class OwnProcess
{
public:
    OwnProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &folder = QString())
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
        m_process.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        m_process.start();
        m_process.waitForStarted(10000);
    }
    ~OwnProcess() { Stop(); }
    OwnProcess(const OwnProcess &) = delete;
    OwnProcess &operator=(const OwnProcess &) = delete;

    bool Running() const { return m_process.state() == QProcess::Running; }
    QProcess &Process() { return m_process; }
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(-static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

/// Runs a program to its end and gives what it wrote, or nothing when it failed.
std::optional<QString> Output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// Waits up to 30 seconds for the test to hold.
bool WaitFor(const std::function<bool()> &test)
{
    for (int i = 0; i < 300; ++i) {
        if (test())
            return true;
        QTest::qWait(100);
    }
    return false;
}

/// An X server of the test's own: Xvfb on the first free display number from 150, listening
/// only on its abstract socket, so that it leaves no file behind.
class OwnXServer
{
public:
    OwnXServer()
    {
        for (int number = 150; number < 200 && !m_server; ++number) {
            const QString display = u":%1"_s.arg(number);
            if (Output(u"xdpyinfo"_s, {u"-display"_s, display}))
                continue; // someone else's server
            auto server = std::make_unique<OwnProcess>(
                u"Xvfb"_s,
                QStringList{display, u"-nolisten"_s, u"tcp"_s, u"-nolisten"_s, u"unix"_s, u"-nolock"_s,
                            u"-screen"_s, u"0"_s, u"1024x768x24"_s},
                QProcessEnvironment::systemEnvironment());
            if (WaitFor([&] { return !server->Running() || Output(u"xdpyinfo"_s, {u"-display"_s, display}); })
                && server->Running()) {
                m_server = std::move(server);
                m_display = display;
            }
        }
    }
    bool Ready() const { return m_server != nullptr; }
    QString Display() const { return m_display; }

    /// The place and size of the top-level window of that title, as "312x233", or nothing.
    std::optional<QString> WindowSize(const QString &title) const
    {
        const std::optional<QString> tree = Output(u"xwininfo"_s, {u"-display"_s, m_display, u"-root"_s, u"-tree"_s});
        if (!tree)
            return std::nullopt;
        const QRegularExpression line(u"\"%1\": \\(\"tarvello\" \"tarvello\"\\)\\s+(\\d+x\\d+)"_s.arg(title));
        const QRegularExpressionMatch match = line.match(*tree);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1);
    }

private:
    std::unique_ptr<OwnProcess> m_server;
    QString m_display;
};

/// A Wayland compositor of the test's own: weston's headless back-end, drawing with pixman so
/// that its screen can be photographed, with its socket in the test's runtime folder.
class OwnCompositor
{
public:
    explicit OwnCompositor(const QString &runtimeFolder) : m_runtime(runtimeFolder)
    {
        QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString config = runtimeFolder + u"/weston.ini"_s;
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write("[shell]\nbackground-color=0xff204060\npanel-position=none\n");
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder);
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        m_weston = std::make_unique<OwnProcess>(
            u"weston"_s,
            QStringList{u"--backend=headless-backend.so"_s, u"--use-pixman"_s, u"--socket="_s + Socket(),
                        u"--width=1024"_s, u"--height=768"_s, u"--idle-time=0"_s, u"--debug"_s,
                        u"--config="_s + config},
            environment, runtimeFolder);
        m_ready = WaitFor([&] { return !m_weston->Running() || QFile::exists(runtimeFolder + u'/' + Socket()); })
                  && m_weston->Running();
        // The desktop shell draws its background a moment after the socket opens.
        QTest::qWait(500);
    }
    bool Ready() const { return m_ready; }
    static QString Socket() { return u"tarvello-test"_s; }

    /// The compositor's screen as it is now, photographed by weston's own screenshooter.
    QImage Screenshot() const
    {
        QDir folder(m_runtime);
        for (const QString &old : folder.entryList({u"wayland-screenshot-*.png"_s}))
            folder.remove(old);
        QProcess shooter;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime);
        environment.insert(u"WAYLAND_DISPLAY"_s, Socket());
        shooter.setProcessEnvironment(environment);
        shooter.setWorkingDirectory(m_runtime);
        shooter.start(u"weston-screenshooter"_s, {});
        if (!shooter.waitForFinished(20000))
            shooter.kill();
        const QStringList shots = folder.entryList({u"wayland-screenshot-*.png"_s});
        return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first()));
    }

private:
    QString m_runtime;
    std::unique_ptr<OwnProcess> m_weston;
    bool m_ready = false;
};

bool HaveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

/// The bounding box of what differs from the screen's background colour.
QRect ShownOn(const QImage &screen, QRgb background)
{
    QRect box;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if ((screen.pixel(x, y) | 0xff000000u) != (background | 0xff000000u))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void x11WhenWaylandCannotBeUsed_data();
    void x11WhenWaylandCannotBeUsed();
    void nativelyUnderWeston();

private:
    QProcessEnvironment ProgramEnvironment() const;
    QString ProgramWithoutWaylandPlugin();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDisplay::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // No first-run greeting: the main window is the one that opens.
    QVERIFY(QDir().mkpath(m_dir->path() + u"/config/Tarvello"_s));
    QFile settings(m_dir->path() + u"/config/Tarvello/Tarvello.ini"_s);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[settings]\n1sttime=0\n");
    QVERIFY(QDir().mkpath(m_dir->path() + u"/runtime"_s));
}

QProcessEnvironment TestDisplay::ProgramEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir->path() + u"/config"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path() + u"/runtime"_s);
    // Qt's Wayland input method needs a seat, which the headless compositor has none of.
    environment.insert(u"QT_IM_MODULE"_s, u"compose"_s);
    return environment;
}

// A copy of the program whose Qt finds every plug-in of this system but the Wayland ones: qt.conf
// beside it points Qt at a plug-in folder of links, without libqwayland-*. This stands in for a
// desktop where qt6-wayland is not installed, without uninstalling anything.
QString TestDisplay::ProgramWithoutWaylandPlugin()
{
    const QString root = m_dir->path() + u"/no-wayland"_s;
    const QString plugins = root + u"/plugins"_s;
    if (!QDir().mkpath(root + u"/bin"_s) || !QDir().mkpath(plugins + u"/platforms"_s))
        return {};
    const QDir system(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString &kind : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (kind != u"platforms"_s)
            QFile::link(system.filePath(kind), plugins + u'/' + kind);
    }
    const QDir platforms(system.filePath(u"platforms"_s));
    for (const QString &plugin : platforms.entryList(QDir::Files)) {
        if (!plugin.contains(u"wayland"_s))
            QFile::link(platforms.filePath(plugin), plugins + u"/platforms/"_s + plugin);
    }
    const QString program = root + u"/bin/tarvello"_s;
    QFile conf(root + u"/bin/qt.conf"_s);
    if (!QFile::copy(QStringLiteral(TARVELLO_PROGRAM), program) || !conf.open(QIODevice::WriteOnly))
        return {};
    conf.write("[Paths]\nPrefix=/usr\nPlugins=" + QFile::encodeName(plugins) + "\n");
    return program;
}

void TestDisplay::x11WhenWaylandCannotBeUsed_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("no compositor at WAYLAND_DISPLAY") << false;
    QTest::newRow("a compositor, but no Wayland plug-in of Qt") << true;
}

void TestDisplay::x11WhenWaylandCannotBeUsed()
{
    QFETCH(bool, compositor);
    for (const QString &tool : {u"Xvfb"_s, u"xdpyinfo"_s, u"xwininfo"_s}) {
        if (!HaveProgram(tool))
            QSKIP(qPrintable(tool + u" is not installed (packages xvfb, x11-utils)"_s));
    }
    if (compositor && !HaveProgram(u"weston"_s))
        QSKIP("weston is not installed");

    const OwnXServer x;
    QVERIFY2(x.Ready(), "no X server could be started");
    std::unique_ptr<OwnCompositor> weston;
    if (compositor) {
        weston = std::make_unique<OwnCompositor>(m_dir->path() + u"/runtime"_s);
        QVERIFY2(weston->Ready(), "weston could not be started");
    }
    const QString program = compositor ? ProgramWithoutWaylandPlugin() : QStringLiteral(TARVELLO_PROGRAM);
    QVERIFY(!program.isEmpty());

    QProcessEnvironment environment = ProgramEnvironment();
    environment.insert(u"DISPLAY"_s, x.Display());
    environment.insert(u"WAYLAND_DISPLAY"_s, compositor ? OwnCompositor::Socket() : u"wayland-gone"_s);
    OwnProcess tarvello(program, {}, environment);
    QVERIFY(tarvello.Running());

    // The main window opens on the X display, at its client size of 4680 x 3495 twips.
    std::optional<QString> size;
    QVERIFY2(WaitFor([&] { return !tarvello.Running() || (size = x.WindowSize(u"Tarvello"_s)).has_value(); }),
             "no window on the X display");
    QVERIFY2(tarvello.Running(), tarvello.Process().readAllStandardError().constData());
    QCOMPARE(*size, u"312x233"_s);
}

void TestDisplay::nativelyUnderWeston()
{
    for (const QString &tool : {u"weston"_s, u"weston-screenshooter"_s}) {
        if (!HaveProgram(tool))
            QSKIP(qPrintable(tool + u" is not installed (package weston)"_s));
    }
    const QDir system(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s);
    if (system.entryList({u"libqwayland*"_s}).isEmpty())
        QSKIP("Qt's Wayland plug-in is not installed (package qt6-wayland)");

    const OwnCompositor weston(m_dir->path() + u"/runtime"_s);
    QVERIFY2(weston.Ready(), "weston could not be started");
    // The desktop shell has drawn its background (the colour of weston.ini) over all the screen.
    const QRgb background = qRgb(0x20, 0x40, 0x60);
    QImage empty;
    QVERIFY2(WaitFor([&] {
                 empty = weston.Screenshot();
                 return !empty.isNull() && ShownOn(empty, background).isEmpty();
             }),
             "weston's screen could not be photographed");

    // No X display at all: the window can only open natively.
    QProcessEnvironment environment = ProgramEnvironment();
    environment.insert(u"WAYLAND_DISPLAY"_s, OwnCompositor::Socket());
    OwnProcess tarvello(QStringLiteral(TARVELLO_PROGRAM), {}, environment);
    QVERIFY(tarvello.Running());

    QImage screen;
    QRect shown;
    QVERIFY2(WaitFor([&] {
                 if (!tarvello.Running())
                     return true;
                 screen = weston.Screenshot();
                 shown = ShownOn(screen, background);
                 return shown.width() >= 312 && shown.height() >= 233;
             }),
             "no window on weston's screen");
    QVERIFY2(tarvello.Running(), tarvello.Process().readAllStandardError().constData());
    // The window with Qt's own title bar and border around the client area of 312 x 233; not
    // grown by the compositor.
    QVERIFY2(shown.width() < 312 + 20 && shown.height() < 233 + 60,
             qPrintable(u"%1x%2"_s.arg(shown.width()).arg(shown.height())));
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
