# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The caches the test command keeps outside the clone, so that a fresh clone does not start from
# nothing: Qt for Windows (scripts/windows_qt.sh) and the compiler cache; sourced by the scripts.

# The caches' root: $TARVELLO_CACHE_DIR, else /var/cache/tarvello for root, else the user's
# cache folder. A user other than root never writes into root's.
cache_root() {
    if [ -n "${TARVELLO_CACHE_DIR:-}" ]; then
        echo "$TARVELLO_CACHE_DIR"
    elif [ "$(id -u)" -eq 0 ]; then
        echo /var/cache/tarvello
    else
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/tarvello"
    fi
}

# Sets the compilers of the builds to come to run through ccache, with its cache in the root's
# ccache/ folder: compiler_cache is then the CMake option that says so, to give to the first
# `cmake --preset`. Where ccache is missing or the folder cannot be written, compiler_cache is
# empty and everything is compiled, as without the cache.
use_compiler_cache() {
    compiler_cache=""
    command -v ccache >/dev/null 2>&1 || return 0
    ccache_dir=$(cache_root)/ccache
    if ! mkdir -p "$ccache_dir" 2>/dev/null || ! [ -w "$ccache_dir" ]; then
        echo "No compiler cache: $ccache_dir cannot be written." >&2
        return 0
    fi
    export CCACHE_DIR="$ccache_dir"
    # The paths under the clone are handed to the compiler relative to the build's folder, and
    # the debug info names the clone's root "." (cmake/TarvelloCommon.cmake), so that a clone in
    # another folder hits the objects of this one, and they are right for it.
    CCACHE_BASEDIR=$PWD
    export CCACHE_BASEDIR
    # A plain, a sanitize and a Windows build take about 150 MB, compressed; room for a few
    # versions of each, the oldest thrown out first.
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-1G}"
    compiler_cache=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
}
