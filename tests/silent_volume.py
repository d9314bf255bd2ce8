#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A volume for Tarvello's tests, mounted with FUSE (Debian's python3-fusepy): a few folders and
cartridges that it answers for at once, after a delay ("slow 0.5"), or never ("silent"), as the
first line of the control file says at each call; "spinup 5" delays only its first call, as a disk
that spins up, and answers at once after it. "stop" answers everything at once again.

usage: silent_volume.py MOUNT_POINT CONTROL_FILE MOST_SECONDS

The test that mounts it aborts the connection when it is done. Should that test end without
doing so, this process does it itself once its parent has gone or MOST_SECONDS have passed,
so that no process is left waiting on the volume."""

import errno
import os
import re
import stat
import sys
import threading
import time

import fusepy

# "/games/many" holds 25 cartridges, for a listing that takes one call of the volume per entry.
MANY = ["c%02d.gb" % number for number in range(1, 26)]
FOLDERS = {"/": ["games", "zelda.gb"], "/games": ["inner", "many", "tetris.gb"], "/games/inner": [],
           "/games/many": MANY}
FILES = {"/zelda.gb", "/games/tetris.gb"} | {"/games/many/" + name for name in MANY}


def read_mode(control):
    try:
        with open(control, encoding="ascii") as f:
            return f.readline().strip()
    except OSError:
        return "stop"


class StandIn(fusepy.Operations):
    def __init__(self, control):
        self.control = control
        self.stopping = threading.Event()
        self.spun_up = None  # the "spinup" line whose delay has been made
        self.spinning = threading.Lock()

    def __call__(self, op, *args):
        if op not in ("init", "destroy"):
            self.wait_for_turn()
        return super().__call__(op, *args)

    def wait_for_turn(self):
        while not self.stopping.is_set():
            mode = read_mode(self.control)
            if mode == "silent":
                self.stopping.wait(0.05)
                continue
            if mode.startswith("slow "):
                time.sleep(float(mode.split()[1]))
            if mode.startswith("spinup "):
                # Every call that comes meanwhile waits for the same spin-up.
                with self.spinning:
                    if self.spun_up != mode:
                        time.sleep(float(mode.split()[1]))
                        self.spun_up = mode
            return

    def getattr(self, path, fh=None):
        now = time.time()
        if path in FOLDERS:
            mode, size = stat.S_IFDIR | 0o755, 0
        elif path in FILES:
            mode, size = stat.S_IFREG | 0o644, 9
        else:
            raise fusepy.FuseOSError(errno.ENOENT)
        return {"st_mode": mode, "st_nlink": 2, "st_size": size, "st_uid": os.getuid(),
                "st_gid": os.getgid(), "st_atime": now, "st_mtime": now, "st_ctime": now}

    def readdir(self, path, fh):
        # Names alone: the kernel is told no entry's type (DT_UNKNOWN, as on a volume without
        # d_type), so whoever lists the folder asks the volume about each entry.
        if path not in FOLDERS:
            raise fusepy.FuseOSError(errno.ENOTDIR)
        return [".", ".."] + FOLDERS[path]

    def open(self, path, flags):
        if path not in FILES:
            raise fusepy.FuseOSError(errno.ENOENT)
        return 0

    def unlink(self, path):
        if path not in FILES:
            raise fusepy.FuseOSError(errno.ENOENT)
        FILES.discard(path)
        folder, name = path.rsplit("/", 1)
        FOLDERS[folder or "/"].remove(name)

    def read(self, path, size, offset, fh):
        return b"cartridge"[offset:offset + size]

    def statfs(self, path):
        return {"f_bsize": 4096, "f_frsize": 4096, "f_blocks": 1024, "f_bfree": 512, "f_bavail": 512,
                "f_files": 64, "f_ffree": 32, "f_namemax": 255}


def connection_of(mount_point):
    """The FUSE connection's number: the device number of the mount, from the kernel's list."""
    with open("/proc/self/mountinfo", encoding="utf-8", errors="replace") as f:
        for line in f:
            fields = line.split()
            # The kernel writes a blank, tab, line feed or backslash as a backslash and octal digits.
            point = re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), fields[4]) if len(fields) > 4 else None
            if point == mount_point:
                major, minor = fields[2].split(":")
                return (int(major) << 20) | int(minor)
    return None


def guard(operations, mount_point, most_seconds):
    parent = os.getppid()
    deadline = time.monotonic() + most_seconds
    while os.getppid() == parent and time.monotonic() < deadline and not operations.stopping.is_set():
        time.sleep(0.2)
    operations.stopping.set()
    number = connection_of(mount_point)
    if number is not None:
        try:
            with open("/sys/fs/fuse/connections/%d/abort" % number, "w") as f:
                f.write("1")
        except OSError:
            pass


def main():
    mount_point, control, most_seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    operations = StandIn(control)
    threading.Thread(target=guard, args=(operations, mount_point, most_seconds), daemon=True).start()
    # Nothing is cached, so that every look at the volume is a call it answers, or not.
    fusepy.FUSE(operations, mount_point, foreground=True, nothreads=False, fsname="tarvello-test",
                attr_timeout=0, entry_timeout=0, negative_timeout=0)
    operations.stopping.set()
    os._exit(0)


if __name__ == "__main__":
    main()
