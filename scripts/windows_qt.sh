# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt for 64-bit Windows, cross-built from Debian's own qtbase source package with MinGW-w64;
# sourced by scripts/test-windows.sh. Built once into a cache outside the clone, in a folder
# named after the Qt version and a hash of everything that shapes the build, so that a change
# of any of them builds it anew; only the installed Qt is kept there.
. scripts/cache.sh

# The modules Tarvello needs (Core, Gui, Widgets, Test) with the Windows and offscreen platform
# plug-ins, and Qt's bundled copies of the libraries a MinGW system does not have. Debian's
# source leaves out the tablet library (wintab), hence no tablet events. OpenGL stays on
# (loaded at run time, so no headers are needed): the Windows plug-in of Qt 6.4 does not build
# without it; nor does it link with DirectWrite 3 but without Direct2D, so both are off (the
# default GDI font database stays).
WINDOWS_QT_OPTIONS="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
 -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
 -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF
 -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
 -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_jpeg=OFF
 -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_system_zlib=OFF
 -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
 -DFEATURE_system_doubleconversion=OFF"

# Runs a command as root: directly when root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# `apt-get source` needs a deb-src entry for each Debian entry of the system; this adds them,
# in the same form as the system's own, in files of their own, when the system has none.
ensure_debian_sources() {
    if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
        return 0
    fi
    entries=$(mktemp)
    lines=$(mktemp)
    # deb822 files: every Debian stanza that has "deb" among its Types, with Types "deb-src".
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() { if (isdeb && debian) printf "%s\n", stanza; stanza = ""; isdeb = 0; debian = 0 }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { isdeb = ($0 ~ /[ \t]deb([ \t]|$)/); stanza = stanza "Types: deb-src\n"; next }
            /^URIs:/ { if ($0 ~ /debian/) debian = 1 }
            { stanza = stanza $0 "\n" }
            END { flush() }
        ' "$file" >>"$entries"
    done
    # One-line entries: "deb [options] URI suite components" gives "deb-src [options] URI ...".
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^deb\([ \t].*debian.*\)$/deb-src\1/p' "$file" >>"$lines"
    done
    if ! [ -s "$entries" ] && ! [ -s "$lines" ]; then
        rm -f "$entries" "$lines"
        echo "No Debian entry in /etc/apt to add a deb-src entry beside." >&2
        return 1
    fi
    echo "Adding deb-src entries beside the Debian entries (tarvello-deb-src in /etc/apt/sources.list.d)"
    [ -s "$entries" ] && as_root install -m 644 "$entries" /etc/apt/sources.list.d/tarvello-deb-src.sources
    [ -s "$lines" ] && as_root install -m 644 "$lines" /etc/apt/sources.list.d/tarvello-deb-src.list
    rm -f "$entries" "$lines"
    as_root apt-get update -q
}

# Prints the folder of the installed Qt for Windows, building it first when the cache does not
# have it yet. Build output goes to stderr.
windows_qt() {
    toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
    # The target Qt must be the host Qt's own version: its moc, rcc and uic are the host's.
    qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
    key=$(printf '%s\n' "$qt_version" "$compiler" "$WINDOWS_QT_OPTIONS" "$(cat "$toolchain")" |
        sha256sum | cut -c1-12)
    root=$(cache_root)
    prefix=$root/qt-${qt_version%%+*}-mingw-$key
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    mkdir -p "$root" || return 1
    (
        # One build at a time; a second run waits for the first and then uses its Qt. Every
        # step is checked by hand: "set -e" does not hold inside a command tested by "||".
        flock 9 || exit 1
        if [ -f "$prefix/.complete" ]; then
            exit 0
        fi
        echo "Building Qt $qt_version for Windows into $prefix (once)" >&2
        work=$(mktemp -d "$root/build.XXXXXX") || exit 1
        trap 'rm -rf "$work" "$prefix.partial"' EXIT
        ensure_debian_sources >&2 || exit 1
        (cd "$work" && apt-get source -q "qt6-base=$qt_version") >&2 || exit 1
        source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
        rm -rf "$prefix" "$prefix.partial"
        # The prefix is the final folder (Qt's CMake files keep it), but the files go to a
        # staging folder first, so that a failed or broken-off install never looks complete.
        # shellcheck disable=SC2086
        cmake -S "$source_dir" -B "$work/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_HOST_PATH=/usr \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            $WINDOWS_QT_OPTIONS >&2 || exit 1
        cmake --build "$work/build" --parallel "${jobs:-2}" >&2 || exit 1
        DESTDIR="$prefix.partial" cmake --install "$work/build" >&2 || exit 1
        printf '%s\n' "$qt_version" "$compiler" "$WINDOWS_QT_OPTIONS" >"$prefix.partial$prefix/.complete" || exit 1
        mv "$prefix.partial$prefix" "$prefix" || exit 1
    ) 9>"$root/qt.lock" || return 1
    echo "$prefix"
}
