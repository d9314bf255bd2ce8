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
    $as_root apt-get update -q
    # shellcheck disable=SC2086
    $as_root apt-get install -y -q --no-install-recommends $missing
}

# What building and testing Tarvello needs on a fresh Debian 12.
BUILD_PACKAGES="cmake make g++ qt6-base-dev fonts-dejavu-core fonts-liberation"
# DOSBox runs a DOS vgb.exe on Linux; the tests start the real one.
BUILD_PACKAGES="$BUILD_PACKAGES dosbox"

# What running Tarvello on a desktop needs besides: the X11 platform plug-in of Qt, and
# xdg-open, which shows the help files in the desktop's text viewer.
RUN_PACKAGES="qt6-qpa-plugins xdg-utils"

# What the Windows build and its tests need besides (scripts/test-windows.sh): the MinGW-w64
# compilers with the posix thread model, dpkg-dev and ninja to build Qt for Windows from
# Debian's source package, Wine to run the tests, and a virtual X display with xdotool for the
# package's tarvello.exe on the real Windows platform.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev ninja-build wine64 xvfb xdotool"
