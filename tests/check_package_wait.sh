#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The scripts' apt-get waits while another program holds the package manager's locks, says so in
# one line, and gives up after TARVELLO_PACKAGE_WAIT seconds. The package manager is a private
# one (APT_CONFIG: its lists, its dpkg status and its locks in this test's own folder, no
# sources), so the machine's own locks are never held. Usage: check_package_wait.sh FOLDER
# SOURCE_DIR. Prints "SKIP: <reason>" and ends with 0 where apt-get or python3 is missing.
set -eu
work=$1
source_dir=$2
for tool in apt-get python3 awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done

rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/dpkg" "$work/etc/sources.list.d" \
    "$work/etc/apt.conf.d" "$work/etc/preferences.d" "$work/log"
: >"$work/dpkg/status"
: >"$work/etc/sources.list"
cat >"$work/apt.conf" <<EOF
Dir::State "$work";
Dir::State::Lists "$work/lists";
Dir::State::status "$work/dpkg/status";
Dir::Cache "$work/cache";
Dir::Etc::sourcelist "$work/etc/sources.list";
Dir::Etc::sourceparts "$work/etc/sources.list.d";
Dir::Etc::parts "$work/etc/apt.conf.d";
Dir::Etc::preferencesparts "$work/etc/preferences.d";
Dir::Log "$work/log";
EOF
export APT_CONFIG="$work/apt.conf"

holder=""
stop_holder() {
    if [ -n "$holder" ]; then
        kill "$holder" 2>/dev/null || true
        wait "$holder" 2>/dev/null || true
        holder=""
    fi
}
trap stop_holder EXIT

# Holds LOCK as apt and dpkg take it (a POSIX record lock) for SECONDS, or, given a file, only
# until the command under test is seen (an apt-get of this test's package manager runs, or the
# file that takes its output says it waits) and then five seconds more, which is longer than
# apt-get takes to say it waits: a busy machine that starts apt-get late still finds the lock
# held. Writes "releasing" just before it lets go, so that a command that got the lock must have
# waited for it.
hold() {
    rm -f "$work/held" "$work/releasing"
    python3 -c '
import fcntl, glob, os, sys, time
lock = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2] + "/held", "w").close()
until = time.monotonic() + float(sys.argv[3])
told = sys.argv[4] if len(sys.argv) > 4 else ""
ours = ("APT_CONFIG=" + os.environ.get("APT_CONFIG", "")).encode()

def seen():
    if os.path.exists(told) and "Waiting up to" in open(told, errors="replace").read():
        return True
    for process in glob.glob("/proc/[0-9]*"):
        try:
            if open(process + "/cmdline", "rb").read().startswith(b"apt-get\0") and \
                    ours in open(process + "/environ", "rb").read().split(b"\0"):
                return True
        except OSError:
            pass
    return False

while time.monotonic() < until:
    if told and seen():
        until = min(until, time.monotonic() + 5)
        told = ""
    time.sleep(0.05)
open(sys.argv[2] + "/releasing", "w").close()
os.close(lock)
' "$1" "$work" "$2" ${3:+"$3"} &
    holder=$!
    while [ ! -e "$work/held" ]; do
        if ! kill -0 "$holder" 2>/dev/null; then
            echo "FAIL: the lock $1 could not be taken"
            exit 1
        fi
        sleep 0.1
    done
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=scripts/packages.sh
. "$source_dir/scripts/packages.sh"
as_root=""

# The lock held, and the apt-get arguments that must wait for it.
for case in "lists/lock:update" "dpkg/lock-frontend:install -y"; do
    lock=${case%%:*}
    arguments=${case#*:}
    rm -f "$work/told"
    hold "$work/$lock" 45 "$work/told"
    status=0
    # shellcheck disable=SC2086
    apt_waiting $arguments >"$work/told" 2>&1 || status=$?
    output=$(cat "$work/told")
    stop_holder
    if [ "$status" -ne 0 ]; then
        fail "apt-get $arguments ended with $status while $lock was held for a while:"
        echo "$output"
    elif [ ! -e "$work/releasing" ]; then
        fail "apt-get $arguments ended before the lock $lock was let go"
    fi
    said=$(echo "$output" | grep -c "^Waiting up to 900 seconds for the package manager, which another program is using (.*$lock.*python3" || true)
    if [ "$said" -ne 1 ]; then
        fail "apt-get $arguments said $said times what it waits for, not once:"
        echo "$output"
    fi
done

# Given up after the time allowed, with a line that says why.
hold "$work/lists/lock" 60
status=0
output=$(TARVELLO_PACKAGE_WAIT=2 apt_waiting update 2>&1) || status=$?
if [ -e "$work/releasing" ]; then
    fail "the holder let go before apt-get update gave up"
fi
stop_holder
if [ "$status" -eq 0 ]; then
    fail "apt-get update did not give up on a lock held past TARVELLO_PACKAGE_WAIT"
fi
if ! echo "$output" | grep -q "^The package manager stayed busy for 2 seconds"; then
    fail "apt-get update gave up without saying why:"
    echo "$output"
fi
if [ "$(echo "$output" | grep -c "^Waiting up to 2 seconds")" -ne 1 ]; then
    fail "apt-get update did not say once what it waited for:"
    echo "$output"
fi

rm -rf "$work"
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "apt-get waited for each lock held, and gave up in time"
