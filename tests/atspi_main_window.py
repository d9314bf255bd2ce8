#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the main window as a screen reader does, through AT-SPI: the real program on an X server
of the test's own, with a session bus and an accessibility bus of the test's own, the window's
tree read with pyatspi. Every process it starts is ended at the end, and everything it writes is
in its own temporary folder. Exits 77 (a skip) with the reason when a tool is missing.

Usage: atspi_main_window.py PROGRAM
"""

import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# A wait only so long that a hang ends; none of this is timed.
PATIENCE = 60


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


class Started:
    """The processes the test started, each the leader of a process group of its own, so that
    what one of them starts in turn (the accessibility bus, its registry) ends with it."""

    def __init__(self):
        self.processes = []

    def start(self, arguments, environment, **options):
        process = subprocess.Popen(arguments, env=environment, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def end_all(self):
        for process in reversed(self.processes):
            self.end(process)

    @staticmethod
    def end(process):
        """Ends the process and every process of its group, and waits for the process."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                continue
            # The group's other members may outlive their leader for a moment.
            time.sleep(0.2)
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                break
        try:
            process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            print("WARNING: process %d did not end" % process.pid)


def wait_for(condition, what):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError("gave up waiting for " + what)


def read_line(pipe):
    """The first line that a started program writes into the pipe, read whole before the pipe
    is closed: Xvfb writes its display number and the line's end apart, and ends when the
    second write finds the pipe closed."""
    line = b""
    deadline = time.monotonic() + PATIENCE
    while not line.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([pipe], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(pipe, 4096) if ready else b""
        if not chunk:
            break
        line += chunk
    os.close(pipe)
    return line.decode(errors="replace").strip()


def start_x_server(started, environment):
    """Xvfb on its abstract socket only, at a display number that no other server holds: a
    server that cannot have its number ends at once, and the next number is tried. It keeps
    running as it is when a client leaves: the accessibility bus leaves its address on the root
    window, and a server reset would take it away."""
    for number in random.sample(range(300, 900), 50):
        read_end, write_end = os.pipe()
        server = started.start(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-nolisten", "tcp",
                                "-nolisten", "unix", "-nolock", "-noreset", "-screen", "0", "1024x768x24"],
                               environment, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        os.close(write_end)
        shown = read_line(read_end)
        if shown == str(number) and server.poll() is None:
            return ":" + shown
        started.end(server)
    raise AssertionError("Xvfb found no free display number")


def start_session_bus(started, environment, folder):
    """A session bus of the test's own, that activates no service: the accessibility bus is
    started by the test itself, so that it ends with the test."""
    config = os.path.join(folder, "session.conf")
    with open(config, "w", encoding="utf-8") as file:
        file.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"\n'
                   ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                   "<busconfig><type>session</type>"
                   "<listen>unix:path=%s</listen>"
                   '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                   '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n'
                   % os.path.join(folder, "session-bus"))
    read_end, write_end = os.pipe()
    started.start(["dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=%d" % write_end],
                  environment, pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    address = read_line(read_end)
    if not address:
        raise AssertionError("dbus-daemon gave no address")
    return address


def tree_of(accessible, depth=0):
    """(depth, role, name) of the accessible and everything under it."""
    rows = [(depth, accessible.getRoleName(), accessible.name or "")]
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            rows.extend(tree_of(child, depth + 1))
    return rows


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed (packages xvfb, dbus-daemon)")
    if not os.access(LAUNCHER, os.X_OK):
        skip(LAUNCHER + " is not installed (package at-spi2-core)")
    try:
        import gi  # noqa: F401  pylint: disable=import-outside-toplevel,unused-import
    except ImportError:
        skip("python3-gi is not installed (package python3-pyatspi)")

    folder = tempfile.mkdtemp(prefix="tarvello-atspi-")
    started = Started()
    try:
        return read_main_window(program, folder, started)
    finally:
        started.end_all()
        shutil.rmtree(folder, ignore_errors=True)


def read_main_window(program, folder, started):
    # Everything the program, the buses and pyatspi read or write lies in the folder.
    runtime = os.path.join(folder, "runtime")
    games = os.path.join(folder, "games")
    config = os.path.join(folder, "config")
    for made in (runtime, os.path.join(games, "Puzzles"), os.path.join(config, "Tarvello")):
        os.makedirs(made, mode=0o700)
    for cartridge in ("Tetris.gb", "Zelda.gb"):
        with open(os.path.join(games, cartridge), "wb"):
            pass
    # No first-run greeting: the main window opens straight away, on the cartridges' folder.
    with open(os.path.join(config, "Tarvello", "Tarvello.ini"), "w", encoding="utf-8") as file:
        file.write("[settings]\n1sttime=0\nLastDir=%s\n" % games)

    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(("DBUS_", "AT_SPI", "WAYLAND_", "QT_"))}
    environment.update({"HOME": folder, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": config,
                        "XDG_DATA_HOME": os.path.join(folder, "data"),
                        "XDG_CACHE_HOME": os.path.join(folder, "cache"), "LC_ALL": "C.UTF-8"})
    environment["DISPLAY"] = start_x_server(started, environment)
    environment["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(started, environment, folder)
    # The accessibility bus, on the session bus as org.a11y.Bus, with its registry.
    started.start([LAUNCHER, "--launch-immediately"], environment,
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    os.environ.update(environment)
    import pyatspi  # pylint: disable=import-outside-toplevel
    from gi.repository import Atspi  # pylint: disable=import-outside-toplevel

    def registry_up():
        try:
            return pyatspi.Registry.getDesktop(0).childCount >= 0
        except Exception:  # pylint: disable=broad-except
            return False
    wait_for(registry_up, "the accessibility registry")

    program_environment = dict(environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(folder, "tarvello.log"), "w", encoding="utf-8")  # pylint: disable=consider-using-with
    tarvello = started.start([program], program_environment, cwd=games, stdout=log, stderr=log)

    seen = []

    def main_window():
        if tarvello.poll() is not None:
            log.close()
            with open(log.name, encoding="utf-8", errors="replace") as ended:
                raise AssertionError("tarvello ended with %d: %s" % (tarvello.returncode, ended.read()))
        desktop = pyatspi.Registry.getDesktop(0)
        seen.clear()
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            seen.append(application.name if application is not None else None)
            if application is None or application.name != "tarvello":
                continue
            # Nothing here runs the event loop that would keep a cache of the tree up to date:
            # the tree is read afresh at each look, so that a list filled since counts.
            application.setCacheMask(Atspi.Cache.NONE)
            application.clearCache()
            for window_index in range(application.childCount):
                window = application.getChildAtIndex(window_index)
                # The window is there once its lists have their entries.
                if window is not None and window.name == "Tarvello" and \
                        any(name == "Tetris.gb" for _, _, name in tree_of(window)):
                    return window
        return None
    try:
        window = wait_for(main_window, "the main window on the accessibility bus")
    except AssertionError:
        print("FAIL: no main window with its cartridges listed; applications seen: %s" % seen)
        raise
    rows = tree_of(window)
    for depth, role, name in rows:
        print("%s%s \"%s\"" % ("  " * depth, role, name))

    failures = []
    expected = [(1, "combo box", "Drives"), (1, "list", "Folders"), (1, "list", "Files"),
                (1, "push button", "Load the selected game"), (1, "push button", "Settings"),
                (1, "push button", "About"),
                (2, "list item", "Tetris.gb"), (2, "list item", "Zelda.gb"),
                (2, "list item", "games"), (2, "list item", "Puzzles")]
    for row in expected:
        if row not in rows:
            failures.append("missing %s \"%s\" at depth %d" % (row[1], row[2], row[0]))
    # Every control and entry has a name (the drop-down's open list, a part of Qt's, included).
    for depth, role, name in rows:
        if depth > 0 and not name.strip():
            failures.append("a %s without a name" % role)
    tarvello.terminate()
    tarvello.wait(timeout=PATIENCE)
    log.close()
    if failures:
        print("FAIL: " + "; ".join(failures))
        return 1
    print("PASS: the main window reads as its controls' names through AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
