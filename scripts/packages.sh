# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing from the list given; sourced by the scripts.
# apt-get runs only when something is missing, through sudo when not run as root.
ensure_packages() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    else
        as_root="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt_waiting update -q
    # shellcheck disable=SC2086
    apt_waiting install -y -q --no-install-recommends $missing
}

# Runs apt-get (through $as_root) with the arguments given, and again while another program (an
# automatic update right after the first boot, a software centre) holds one of the package
# manager's locks, for up to TARVELLO_PACKAGE_WAIT seconds (15 minutes unless set). apt-get
# waits for the dpkg lock itself (DPkg::Lock::Timeout), but not for the lists' lock of apt-get
# update nor the downloads'. What it waits for is said once, in one line.
apt_waiting() {
    wait_until=$(($(date +%s) + ${TARVELLO_PACKAGE_WAIT:-900}))
    apt_busy=$(mktemp)
    apt_status=$(mktemp)
    told=0
    while :; do
        left=$((wait_until - $(date +%s)))
        [ "$left" -gt 0 ] || left=1
        : >"$apt_busy"
        # The lines of a try that found a lock held are not shown; the lines that apt-get prints
        # before it takes its locks are held back until it is known whether it got them.
        { # shellcheck disable=SC2086
            ${as_root-} apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1
            echo $? >"$apt_status"
        } | awk -v told="$told" -v busy="$apt_busy" -v seconds="${TARVELLO_PACKAGE_WAIT:-900}" '
            /Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock/ {
                if (!told) {
                    line = $0
                    sub(/^(E: |W: )?(Waiting for cache lock: )?/, "", line)
                    sub(/\.\.\.$/, "", line)
                    print "Waiting up to " seconds " seconds for the package manager, which another program is using (" line ")."
                    fflush()
                    told = 1
                }
                print "busy" >busy
                was_busy = 1
                held = ""
                next
            }
            /^(Reading package lists|Building dependency tree|Reading state information)/ {
                held = held $0 "\n"
                next
            }
            { printf "%s%s\n", held, $0; held = ""; fflush() }
            END { if (!was_busy) printf "%s", held }'
        status=$(cat "$apt_status")
        if [ "$status" -eq 0 ] || [ ! -s "$apt_busy" ]; then
            break
        fi
        told=1
        if [ "$(date +%s)" -ge "$wait_until" ]; then
            echo "The package manager stayed busy for ${TARVELLO_PACKAGE_WAIT:-900} seconds; try again once the other program is done." >&2
            break
        fi
        sleep 2
    done
    rm -f "$apt_busy" "$apt_status"
    return "$status"
}

# What building Tarvello needs on a fresh Debian 12; help2man makes the manual page from the
# program's --help.
BUILD_PACKAGES="cmake make g++ qt6-base-dev fonts-dejavu-core fonts-liberation help2man"

# What running Tarvello needs besides (scripts/run.sh installs only these and the build's): Qt's
# X11 platform plug-in is in libqt6gui6 (which qt6-base-dev brings), its Wayland one in
# qt6-wayland; xdg-open shows the help files in the desktop's text viewer; the windows are laid
# out for the Arial metrics of Liberation Sans; DOSBox runs a DOS vgb.exe on Linux. On a machine
# without a desktop it runs under xvfb-run, which needs xauth.
RUN_PACKAGES="libqt6gui6 qt6-wayland xdg-utils fonts-liberation dosbox xvfb xauth"

# What the tests need besides the build's and the run's (scripts/test.sh): the display tests
# start the real program on an X server and a Wayland compositor of their own, and read the X
# server's windows (x11-utils).
TEST_PACKAGES="x11-utils weston qt6-qpa-plugins"
# A test mounts a volume that answers slowly or never, with FUSE from Python.
TEST_PACKAGES="$TEST_PACKAGES python3-fusepy fuse3"
# The checkers of the desktop entry and the AppStream metainfo, and what builds and checks the
# Debian source package (dpkg-buildpackage, debhelper, lintian).
TEST_PACKAGES="$TEST_PACKAGES desktop-file-utils appstream dpkg-dev build-essential debhelper lintian"
# A test reads the main window through AT-SPI, on a session bus and an accessibility bus of its own.
TEST_PACKAGES="$TEST_PACKAGES at-spi2-core dbus-daemon python3-pyatspi"

# The test command's builds, plain, sanitize and Windows, go through a compiler cache kept outside
# the clone (scripts/cache.sh).
CACHE_PACKAGES="ccache"

# What the Windows build and its tests need besides (scripts/test-windows.sh): the MinGW-w64
# compilers with the posix thread model, dpkg-dev and ninja to build Qt for Windows from
# Debian's source package, Wine to run the tests, and a virtual X display with xdotool for the
# package's tarvello.exe on the real Windows platform; NSIS makes the installer.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev ninja-build wine64 xvfb xdotool nsis"
# Wine's preloader keeps the addresses Wine needs free before anything else is loaded: without
# it, now and then a program under Wine fails to start ("failed to map the shared user data"),
# more often the busier the machine.
WINDOWS_PACKAGES="$WINDOWS_PACKAGES wine64-preloader"
# With TARVELLO_SCREENSHOTS set, the package test keeps what the screen showed: xwd, and netpbm
# to make PNG of it.
WINDOWS_SCREENSHOT_PACKAGES="x11-apps netpbm"
