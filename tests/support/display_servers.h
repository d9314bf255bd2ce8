// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Display servers of a test's own: an X server (Xvfb) and a Wayland compositor (weston's headless
// back-end), each ended when its object goes, and by the system when the test's process ends.

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvello::test {

/// A program started for the test; killed with its whole process group when the object goes,
/// and by the system as soon as the test's own process ends, however it ends.
class OwnProcess
{
public:
    OwnProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &folder = QString());
    ~OwnProcess() { Stop(); }
    OwnProcess(const OwnProcess &) = delete;
    OwnProcess &operator=(const OwnProcess &) = delete;

    bool Running() const { return m_process.state() == QProcess::Running; }
    QProcess &Process() { return m_process; }
    void Stop();

private:
    QProcess m_process;
};

/// Runs a program to its end and gives what it wrote, or nothing when it failed.
std::optional<QString> Output(const QString &program, const QStringList &arguments);
/// Waits up to 30 seconds for the test to hold.
bool WaitFor(const std::function<bool()> &test);
bool HaveProgram(const QString &name);
/// The bounding box of what differs from the screen's background colour.
QRect ShownOn(const QImage &screen, QRgb background);

/// The screen of the weston at that socket, photographed by its screenshooter into the runtime
/// folder (weston must run with --debug for it).
QImage WestonScreenshot(const QString &runtimeFolder, const QString &socket);

/// An X server of the test's own: Xvfb on the first free display number from 150, listening
/// only on its abstract socket, so that it leaves no socket file behind (and, asked to end by
/// Stop(), no lock file either).
class OwnXServer
{
public:
    OwnXServer();
    bool Ready() const { return m_server != nullptr; }
    QString Display() const { return m_display; }
    /// The size of the top-level window of that title, as "312x233", or nothing.
    std::optional<QString> WindowSize(const QString &title) const;

private:
    std::unique_ptr<OwnProcess> m_server;
    QString m_display;
};

/// A Wayland compositor of the test's own: weston's headless back-end, drawing with pixman so
/// that its screen can be photographed, with its socket and settings in the given runtime folder.
/// The desktop is of one colour, Background().
class OwnCompositor
{
public:
    explicit OwnCompositor(const QString &runtimeFolder);
    bool Ready() const { return m_ready; }
    static QString Socket() { return QStringLiteral("tarvello-test"); }
    static QRgb Background() { return qRgb(0x20, 0x40, 0x60); }
    /// The compositor's screen as it is now, photographed by weston's own screenshooter.
    QImage Screenshot() const;

private:
    QString m_runtime;
    std::unique_ptr<OwnProcess> m_weston;
    bool m_ready = false;
};

} // namespace tarvello::test
