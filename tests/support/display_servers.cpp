// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/display_servers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::test {

// Starts display servers for a test as child processes and learns through command-line tools what
// is on their screens. OwnXServer and OwnCompositor each own an OwnProcess, and their constructors
// block in WaitFor until the server answers, ends or runs out of time. Neither constructor reports
// a failure, so Ready() has to be checked before the server is used. Later questions start a fresh
// tool each time, through Output or WestonScreenshot.
OwnProcess::OwnProcess(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment, const QString &folder)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        m_process.setWorkingDirectory(folder);
    // Runs in the child before the program does. The child leads a group whose id is its own
    // process id, which is why Stop() can signal the whole group by negating that id.
    m_process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process.start();
    // The result is not needed: a program that did not start leaves Running() false, and the
    // server classes test that.
    m_process.waitForStarted(10000);
}

void OwnProcess::Stop()
{
    // Lets the destructor follow an explicit Stop(). It also guards the signals below: without a
    // process the id is 0, and kill(0, ...) would hit the test's own group.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asked to end first, so that a server removes what it made outside the test's folders: Xvfb
    // makes /tmp/.X<n>-lock for every user but root, whatever -nolock says. Killed if it stays.
    const auto group = -static_cast<pid_t>(m_process.processId());
    ::kill(group, SIGTERM);
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    ::kill(group, SIGKILL);
    m_process.waitForFinished(10000);
}

std::optional<QString> Output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started fails here too. One that succeeds but writes nothing still
    // gives a value, an empty string, so callers can use the result as a plain yes or no.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool WaitFor(const std::function<bool()> &test)
{
    // 300 rounds of 100 ms make the 30 seconds; the time the test itself takes comes on top.
    for (int i = 0; i < 300; ++i) {
        if (test())
            return true;
        // Handles events while it waits, so a QProcess can notice that its program ended and
        // Running() can change between rounds.
        QTest::qWait(100);
    }
    return false;
}

bool HaveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

QRect ShownOn(const QImage &screen, QRgb background)
{
    QRect box;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            // Alpha is forced to opaque on both sides, so 0x00204060 equals 0xff204060. Differing
            // pixels at (2,3) and (5,4) give a box at (2,3), 4 wide and 2 high; none gives an
            // empty one.
            if ((screen.pixel(x, y) | 0xff000000u) != (background | 0xff000000u))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

OwnXServer::OwnXServer()
{
    for (int number = 150; number < 200 && !m_server; ++number) {
        const QString display = u":%1"_s.arg(number);
        if (Output(u"xdpyinfo"_s, {u"-display"_s, display}))
            continue; // someone else's server
        auto server = std::make_unique<OwnProcess>(u"Xvfb"_s,
                                                   QStringList{display, u"-nolisten"_s, u"tcp"_s,
                                                               u"-nolisten"_s, u"unix"_s, u"-nolock"_s,
                                                               u"-screen"_s, u"0"_s, u"1024x768x24"_s},
                                                   QProcessEnvironment::systemEnvironment());
        // Also stops waiting when Xvfb ends early. Running() is asked again because an answer
        // could come from another server that took the number meanwhile; on failure this Xvfb is
        // stopped and the next number tried.
        if (WaitFor([&] {
                return !server->Running() || Output(u"xdpyinfo"_s, {u"-display"_s, display});
            }) &&
            server->Running()) {
            m_server = std::move(server);
            m_display = display;
        }
    }
}

std::optional<QString> OwnXServer::WindowSize(const QString &title) const
{
    const std::optional<QString> tree =
        Output(u"xwininfo"_s, {u"-display"_s, m_display, u"-root"_s, u"-tree"_s});
    if (!tree)
        return std::nullopt;
    // Matches a line such as "Title": ("tarvello" "tarvello") 312x233+0+0 and captures 312x233.
    const QRegularExpression line(u"\"%1\": \\(\"tarvello\" \"tarvello\"\\)\\s+(\\d+x\\d+)"_s.arg(title));
    const QRegularExpressionMatch match = line.match(*tree);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

OwnCompositor::OwnCompositor(const QString &runtimeFolder) : m_runtime(runtimeFolder)
{
    QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = runtimeFolder + u"/weston.ini"_s;
    QFile file(config);
    // The colour must stay equal to Background(), and no panel may show, or the wait at the end
    // never sees an empty screen.
    if (file.open(QIODevice::WriteOnly))
        file.write("[shell]\nbackground-color=0xff204060\npanel-position=none\n");
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    m_weston = std::make_unique<OwnProcess>(u"weston"_s,
                                            QStringList{u"--backend=headless-backend.so"_s, u"--use-pixman"_s,
                                                        u"--socket="_s + Socket(), u"--width=1024"_s,
                                                        u"--height=768"_s, u"--idle-time=0"_s, u"--debug"_s,
                                                        u"--config="_s + config},
                                            environment, runtimeFolder);
    m_ready =
        WaitFor([&] { return !m_weston->Running() || QFile::exists(runtimeFolder + u'/' + Socket()); }) &&
        m_weston->Running();
    // The desktop shell draws its background over all the screen a moment after the socket opens.
    m_ready = m_ready && WaitFor([&] {
                  const QImage screen = Screenshot();
                  // A missing screenshot must be ruled out first, since ShownOn finds nothing on a
                  // null image either.
                  return !screen.isNull() && ShownOn(screen, Background()).isEmpty();
              });
}

QImage WestonScreenshot(const QString &runtimeFolder, const QString &socket)
{
    QDir folder(runtimeFolder);
    // With old pictures gone, whatever matches afterwards is the new one, and a failed run gives a
    // null image rather than an outdated screen.
    for (const QString &old : folder.entryList({u"wayland-screenshot-*.png"_s}))
        folder.remove(old);
    QProcess shooter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder);
    environment.insert(u"WAYLAND_DISPLAY"_s, socket);
    shooter.setProcessEnvironment(environment);
    shooter.setWorkingDirectory(runtimeFolder);
    shooter.start(u"weston-screenshooter"_s, {});
    if (!shooter.waitForFinished(20000))
        shooter.kill();
    const QStringList shots = folder.entryList({u"wayland-screenshot-*.png"_s});
    return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first()));
}

QImage OwnCompositor::Screenshot() const
{
    return WestonScreenshot(m_runtime, Socket());
}

} // namespace tarvello::test
