// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: its command line, which is read before any display is looked for; the
// start without a usable display (which platform requests need one, and the one line that the real
// tarvello program says instead of Qt's abort, also for a display that is named but not there);
// and the real program, built and installed, started on a cartridge. On Windows, where the
// desktop is always there, the command line and that no display is ever missing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings_store.h"
#include "platform/display.h"
#include "platform/native_names.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

#ifndef Q_OS_WIN
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using tarvello::test::OnWindows;

namespace {

/// Sets or clears an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

using Optional = std::optional<QByteArray>;

/// The environment of a start without any display.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

const QString Usage = u"Usage: tarvello [options] [cartridge]\n"_s;

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDisplay_data();
    void missingDisplay();
    void commandLine_data();
    void commandLine();
#ifndef Q_OS_WIN
    // X11 and Wayland displays; an install into a prefix and a store that the environment
    // points to, which a program started on Windows does not have.
    void programSaysSoInOneLine_data();
    void programSaysSoInOneLine();
    void cartridgeOnTheCommandLine_data();
    void cartridgeOnTheCommandLine();
#endif
};

void TestStart::missingDisplay_data()
{
    QTest::addColumn<Optional>("platform");
    QTest::addColumn<Optional>("argument");
    QTest::addColumn<Optional>("display");
    QTest::addColumn<Optional>("wayland");
    QTest::addColumn<bool>("missing");

    const Optional none;
    const auto set = [](const char *text) { return Optional(QByteArray(text)); };
    // A Windows session always has its desktop, whatever the variables say.
    const bool noDisplay = !OnWindows;
    QTest::newRow("nothing at all") << none << none << none << none << noDisplay;
    QTest::newRow("empty DISPLAY") << none << none << set("") << none << noDisplay;
    QTest::newRow("X display") << none << none << set(":0") << none << false;
    QTest::newRow("Wayland display") << none << none << none << set("wayland-0") << false;
    QTest::newRow("xcb asked, no DISPLAY") << set("xcb") << none << none << set("wayland-0") << noDisplay;
    QTest::newRow("xcb asked, DISPLAY") << set("xcb") << none << set(":1") << none << false;
    QTest::newRow("wayland asked, no display")
        << set("wayland-egl") << none << set(":1") << none << noDisplay;
    QTest::newRow("either, one there") << set("wayland;xcb") << none << set(":1") << none << false;
    QTest::newRow("offscreen needs none") << set("offscreen") << none << none << none << false;
    QTest::newRow("argument over variable") << set("offscreen") << set("xcb") << none << none << noDisplay;
    QTest::newRow("argument offscreen") << set("xcb") << set("offscreen") << none << none << false;
}

void TestStart::missingDisplay()
{
    QFETCH(Optional, platform);
    QFETCH(Optional, argument);
    QFETCH(Optional, display);
    QFETCH(Optional, wayland);
    QFETCH(bool, missing);

    const ScopedVariable qpa("QT_QPA_PLATFORM", platform);
    const ScopedVariable x("DISPLAY", display);
    const ScopedVariable w("WAYLAND_DISPLAY", wayland);
    QByteArray program = "tarvello", option = "-platform", value = argument.value_or(QByteArray());
    char *argv[] = {program.data(), option.data(), value.data(), nullptr};
    const int argc = argument ? 3 : 1;

    const std::optional<QString> why = tarvello::platform::missingDisplay(argc, argv);
    QCOMPARE(why.has_value(), missing);
    if (why)
        QCOMPARE(*why, u"DISPLAY/WAYLAND_DISPLAY not set"_s);
}

#ifndef Q_OS_WIN
void TestStart::programSaysSoInOneLine_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("line");

    const QString none = u"tarvello: no display found (DISPLAY/WAYLAND_DISPLAY not set); "
                         u"start it from a desktop session.\n"_s;
    QTest::newRow("Qt's own choice") << QString() << QString() << QString() << none;
    QTest::newRow("xcb asked") << u"xcb"_s << QString() << QString() << none;
    // Named, but not there: a compositor that is gone (its socket missing), an X server that
    // does not run.
    QTest::newRow("Wayland display that is not there")
        << QString() << QString() << u"wayland-gone"_s
        << u"tarvello: cannot open the display (WAYLAND_DISPLAY=wayland-gone); start it from a desktop session.\n"_s;
    QTest::newRow("X display that is not there")
        << QString() << u":987"_s << QString()
        << u"tarvello: cannot open the display (DISPLAY=:987); start it from a desktop session.\n"_s;
    QTest::newRow("neither is there")
        << QString() << u":987"_s << u"wayland-gone"_s
        << u"tarvello: cannot open the display (WAYLAND_DISPLAY=wayland-gone, DISPLAY=:987); "
           u"start it from a desktop session.\n"_s;
    QTest::newRow("xcb asked, X display not there")
        << u"xcb"_s << u":987"_s << QString()
        << u"tarvello: cannot open the display (QT_QPA_PLATFORM=xcb, DISPLAY=:987); start it from a desktop session.\n"_s;
}

void TestStart::programSaysSoInOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, line);
    if (!display.isEmpty() &&
        (QFile::exists(u"/tmp/.X11-unix/X987"_s) || QFile::exists(u"/tmp/.X987-lock"_s)))
        QSKIP("an X server runs as :987 on this machine");

    // The Wayland display is looked for in a runtime folder of the test's own, where none is.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    if (!platform.isEmpty())
        environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        environment.insert(u"DISPLAY"_s, display);
    if (!wayland.isEmpty())
        environment.insert(u"WAYLAND_DISPLAY"_s, wayland);

    QProcess tarvello;
    tarvello.setProcessEnvironment(environment);
    tarvello.start(QStringLiteral(TARVELLO_PROGRAM), {});
    QVERIFY(tarvello.waitForFinished(60000));
    QCOMPARE(tarvello.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarvello.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(tarvello.readAllStandardError()), line);
    QCOMPARE(tarvello.readAllStandardOutput(), QByteArray());
}
#endif

void TestStart::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // what standard output begins with
    QTest::addColumn<QString>("errors"); // what standard error begins with

    // On Windows the C library's text mode ends every line in CR LF, as Windows' own programs
    // write them.
    const auto lines = [](QString text) { return OnWindows ? text.replace(u'\n', u"\r\n"_s) : text; };
    const QString usage = lines(Usage);
    const QString version = lines(u"tarvello "_s + QStringLiteral(TARVELLO_PROJECT_VERSION) + u'\n');
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << usage << QString();
    QTest::newRow("help before a cartridge")
        << QStringList{u"--help"_s, u"game.gb"_s} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << 0 << version << QString();
    QTest::newRow("unknown option") << QStringList{u"--fullscreen"_s} << 2 << QString()
                                    << lines(u"tarvello: Unknown option 'fullscreen'.\n\n"_s + Usage);
    QTest::newRow("unknown short option") << QStringList{u"-x"_s, u"game.gb"_s} << 2 << QString()
                                          << lines(u"tarvello: Unknown option 'x'.\n\n"_s + Usage);
    QTest::newRow("two cartridges") << QStringList{u"a.gb"_s, u"b.gb"_s} << 2 << QString()
                                    << lines(u"tarvello: Give one cartridge at most.\n\n"_s + Usage);
#ifndef Q_OS_WIN
    // Qt's own options pass on to Qt: this one then finds no display.
    QTest::newRow("Qt's -platform") << QStringList{u"-platform"_s, u"xcb"_s, u"game.gb"_s} << 1 << QString()
                                    << u"tarvello: no display found"_s;
#endif
}

void TestStart::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // No display: the command line is read before one is looked for.
    QProcess tarvello;
    tarvello.setProcessEnvironment(WithoutDisplay());
    tarvello.start(QStringLiteral(TARVELLO_PROGRAM), arguments);
    QVERIFY(tarvello.waitForFinished(60000));
    QCOMPARE(tarvello.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarvello.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(tarvello.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(tarvello.readAllStandardError());
    QVERIFY2(output.isEmpty() ? out.isEmpty() : out.startsWith(output), qPrintable(out));
    QVERIFY2(errors.isEmpty() ? err.isEmpty() : err.startsWith(errors), qPrintable(err));
    if (output.startsWith(u"Usage: "_s))
        QVERIFY(out.contains(u"--version"_s) && out.contains(u"cartridge"_s));
}

#ifndef Q_OS_WIN
void TestStart::cartridgeOnTheCommandLine_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("cartridge"); // its folder and name under the home folder
    QTest::addColumn<QByteArray>("twin");      // beside it: what a lossy reading of it names
    const QByteArray tetris("My Roms/Tetris.gb");
    QTest::newRow("the built program") << false << tetris << QByteArray();
    QTest::newRow("installed into a prefix") << true << tetris << QByteArray();
    QTest::newRow("a Latin-1 name") << false << QByteArray("My Roms/Pok\xe9mon.gb")
                                    << QByteArray("My Roms/Pok\xef\xbf\xbdmon.gb");
    QTest::newRow("a name that begins with U+FEFF") << false
                                                    << QByteArray("My Roms/\xef\xbb\xbf"
                                                                  "Alpha.gb")
                                                    << QByteArray("My Roms/Alpha.gb");
    QTest::newRow("in a Latin-1 folder")
        << false << QByteArray("Spiele f\xfcr/Tetris.gb") << QByteArray("Spiele f\xef\xbf\xbdr/Tetris.gb");
}

void TestStart::cartridgeOnTheCommandLine()
{
    QFETCH(bool, installed);
    QFETCH(QByteArray, cartridge);
    QFETCH(QByteArray, twin);
    using namespace tarvello;
    const tarvello::test::TestPlace root;
    QVERIFY(root.IsValid());
    const QString home = root.Path() + u"/home"_s;
    const QString data = root.Path() + u"/data"_s;
    // Named by their exact bytes, as the system gives them to the program.
    const QByteArray homeBytes = QFile::encodeName(home);
    const QByteArray romBytes = homeBytes + '/' + cartridge.first(cartridge.indexOf('/'));
    const QByteArray name = cartridge.sliced(cartridge.indexOf('/') + 1);
    QVERIFY(QDir().mkpath(home));
    for (const QByteArray &file : {cartridge, twin}) {
        if (file.isEmpty())
            continue;
        const QByteArray folder = homeBytes + '/' + file.first(file.indexOf('/'));
        QVERIFY(::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST);
        const int fd =
            ::open((homeBytes + '/' + file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::close(fd) == 0);
    }
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s));

    QString program = QStringLiteral(TARVELLO_PROGRAM);
    QString emulator = root.Path() + u"/VGB"_s;
    if (installed) {
        // Installed, with no emulator folder stored, it uses the user's own Tarvello folder.
        const QString prefix = root.Path() + u"/prefix"_s;
        QProcess install;
        install.start(QStringLiteral(TARVELLO_CMAKE),
                      {u"--install"_s, QStringLiteral(TARVELLO_BUILD_DIR), u"--prefix"_s, prefix});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        program = prefix + u"/bin/tarvello"_s;
        emulator = data + u"/tarvello"_s;
    } else {
        QVERIFY(WriteSetting(Keys::VgbFolder, emulator));
    }
    QVERIFY(QDir().mkpath(emulator));
    const tarvello::test::StandInProgram vgb(emulator, u"vgb.exe"_s);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, data);
    environment.insert(u"XDG_CONFIG_HOME"_s, root.Settings().ConfigFolder());
    // A path as a shell gives it, relative to the folder the program was started in, with every
    // byte: QProcess would pass the folder and the argument on in the locale's encoding.
    const QString script = root.Path() + u"/start.sh"_s;
    QVERIFY(tarvello::test::WriteFile(script, "cd '" + romBytes + "' && exec '" + QFile::encodeName(program) +
                                                  "' '" + name + "'\n"));
    QProcess tarvello;
    tarvello.setProcessEnvironment(environment);
    tarvello.start(u"/bin/sh"_s, {script});
    QVERIFY(tarvello.waitForStarted());
    const tarvello::test::StartRecord started = vgb.WaitForStart();
    tarvello.kill();
    QVERIFY(tarvello.waitForFinished(30000));
    QCOMPARE(started.argumentBytes, QList<QByteArray>{romBytes + '/' + name});
    QCOMPARE(started.workingFolder, QDir(emulator).canonicalPath());
    // The lists went to the cartridge's folder, as a user's own browsing would have.
    QCOMPARE(platform::systemName(ReadSetting(Keys::LastDir)), romBytes);
}
#endif

TARVELLO_TEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
