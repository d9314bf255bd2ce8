// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real tarvello program on real display servers of the test's own: an X server (Xvfb) and
// a Wayland compositor (weston, headless). With a usable X display beside a Wayland display that
// cannot be used (no compositor there, or no Wayland plug-in of Qt), the window opens on X; under
// weston alone it opens natively, at its own size. Every server is ended by the test, also when
// a check fails.

#include <memory>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/display_servers.h"
#include "tests/support/test_main.h"

using namespace Qt::StringLiterals;
using namespace tarvello::test;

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
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"})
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
    const QRgb background = OwnCompositor::Background();

    // No X display at all: the window can only open natively.
    QProcessEnvironment environment = ProgramEnvironment();
    environment.insert(u"WAYLAND_DISPLAY"_s, OwnCompositor::Socket());
    // The client library writes every request to standard error, the window's app id among them.
    environment.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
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
    const QByteArray requests = tarvello.Process().readAllStandardError();
    QVERIFY2(tarvello.Running(), requests.right(4000).constData());
    // The compositor knows the window by the app id that names the installed desktop entry.
    QVERIFY2(requests.contains(".set_app_id(\"" TARVELLO_APP_ID "\")"), requests.right(4000).constData());
    // The client area of 312 x 233 with the window's own border and title bar around it, and
    // nothing drawn around that (no second title bar of Qt's); not grown by the compositor.
    QVERIFY2(shown.width() == 312 + 2 && shown.height() > 233 + 2 && shown.height() < 233 + 60,
             qPrintable(u"%1x%2"_s.arg(shown.width()).arg(shown.height())));
    if (const QByteArray keep = qgetenv("TARVELLO_SCREENSHOTS"); !keep.isEmpty())
        screen.copy(shown).save(QString::fromLocal8Bit(keep) + u"/weston-real-program.png"_s);
}

TARVELLO_TEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
