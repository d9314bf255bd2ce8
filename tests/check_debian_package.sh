#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source package: dpkg-buildpackage -us -uc builds it, twice, out of two copies of the
# tree in folders of different names, with a different umask, time zone and locale; the two
# binary packages are byte for byte the same; lintian finds nothing above a note in the source
# and the binary package; the package's fields and files are the ones an install gives, and its
# program runs. Usage: check_debian_package.sh FOLDER SOURCE_DIR. Prints "SKIP: <reason>" and
# ends with 0 where the Debian tools are missing. Builds with as many jobs as the processors it
# may use, six at most, as the other builds of the test command.
set -eu
work=$1
source_dir=$2
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
for tool in dpkg-buildpackage dpkg-deb dh lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian packages dpkg-dev, debhelper, lintian)"
        exit 0
    fi
done
if ! dpkg-checkbuilddeps "$source_dir/debian/control" >/dev/null 2>&1; then
    echo "SKIP: the package's build dependencies are not all installed:"
    dpkg-checkbuilddeps "$source_dir/debian/control" 2>&1 || true
    exit 0
fi

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
# The tools' own temporary files (lintian's databases, which it leaves) go into the folder too.
TMPDIR="$work/tmp"
export TMPDIR
mkdir -p "$TMPDIR"

# The tree as git knows it (tracked files, and new ones not ignored), else everything but the
# build trees.
copy_tree() {
    mkdir -p "$1"
    # Run as another user than the clone's owner, git would refuse the clone as not safe.
    if git -c safe.directory='*' -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source_dir" && git -c safe.directory='*' ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\n" "$f"; done' copy) |
            (cd "$source_dir" && tar -cf - -T -) | tar -xf - -C "$1"
    else
        (cd "$source_dir" && tar -cf - --exclude=./.git --exclude='./build*' --exclude='./obj-*' .) | tar -xf - -C "$1"
    fi
}

# The build of FOLDER goes through the test command's compiler cache (CCACHE_DIR,
# scripts/cache.sh) with "cached" where there is one, else ccache is off, even where it stands in
# for the compilers on the PATH. Without a base folder ccache runs the very command the other
# build runs, absolute paths and all, so what it keeps is what the compiler gives without it; it
# then hits only for a tree in the same folder as before, as a CI clone's.
use_cache() {
    unset CCACHE_BASEDIR
    if [ "$1" = cached ] && [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null 2>&1; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    else
        unset CMAKE_CXX_COMPILER_LAUNCHER
        export CCACHE_DISABLE=1
    fi
}

# Builds the copy in FOLDER with the umask, time zone and locale given, "cached" or not
# (use_cache); the packages land in FOLDER's parent.
build() {
    folder=$1
    if ! (cd "$folder" && umask "$2" && use_cache "$5" "$folder" && TZ=$3 LC_ALL=$4 \
        DEB_BUILD_OPTIONS="parallel=$jobs noddebs" dpkg-buildpackage -us -uc >"$folder.log" 2>&1); then
        tail -n 60 "$folder.log"
        fail "dpkg-buildpackage failed in $folder"
    fi
}
# Both copies are taken at once, before either is built, so they hold the same files.
copy_tree "$work/one/tarvello"
mkdir -p "$work/second-place"
cp -a "$work/one/tarvello" "$work/second-place/tarvello-1.14"
# Only the first may take its objects from the cache: the second is compiled from nothing, so the
# two are still two compilations to compare, and an object the cache got wrong shows as a
# difference.
build "$work/one/tarvello" 022 UTC C.UTF-8 cached
build "$work/second-place/tarvello-1.14" 002 Pacific/Kiritimati C uncached

# Debian's hardening flags reached the compiler and the linker.
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security "-z,relro" "-z,now"; do
    grep -q -e "$flag" "$work/one/tarvello.log" || fail "the build did not use $flag"
done

package=$(ls "$work"/one/tarvello_*_*.deb)
other=$(ls "$work"/second-place/tarvello_*_*.deb)
[ "$(echo "$package" | wc -l)" -eq 1 ] || fail "more than one package made: $package"
if ! cmp "$package" "$other"; then
    echo "The two builds differ:"
    dpkg-deb --info "$package" >"$work/one.info"
    dpkg-deb --info "$other" >"$work/other.info"
    diff "$work/one.info" "$work/other.info" || true
    dpkg-deb -c "$package" >"$work/one.list"
    dpkg-deb -c "$other" >"$work/other.list"
    diff "$work/one.list" "$work/other.list" || true
    fail "the binary package is not reproducible"
fi

# The control fields: the libraries' packages and the font of the layouts' metrics as Depends,
# what the program calls as Recommends.
expect_field() {
    value=$(dpkg-deb --field "$package" "$1")
    echo "$value" | grep -Eq -e "$2" || fail "$1: \"$value\" does not match \"$2\""
}
expect_field Package "^tarvello$"
expect_field Version "^[0-9]+\.[0-9]+\.[0-9]+$"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    expect_field Depends "(^|, )$library \(>= [0-9.~]+\)"
done
expect_field Depends "(^|, )fonts-liberation(,|$)"
expect_field Recommends "^dosbox, xdg-utils$"
expect_field Section "^otherosfs$"

# The files: unpacked into a throw-away root, each where Debian keeps it.
root=$work/root
dpkg-deb --extract "$package" "$root"
for file in \
    usr/bin/tarvello \
    usr/share/tarvello/Tarvello.txt \
    usr/share/applications/io.github.tarvello.Tarvello.desktop \
    usr/share/metainfo/io.github.tarvello.Tarvello.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/io.github.tarvello.Tarvello.png \
    usr/share/icons/hicolor/scalable/apps/io.github.tarvello.Tarvello.svg \
    usr/share/man/man1/tarvello.1.gz \
    usr/share/doc/tarvello/copyright \
    usr/share/doc/tarvello/changelog.gz; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
cmp -s "$root/usr/share/tarvello/Tarvello.txt" "$source_dir/data/Tarvello.txt" ||
    fail "the package's Tarvello.txt differs from data/Tarvello.txt"
cmp -s "$root/usr/share/doc/tarvello/copyright" "$source_dir/debian/copyright" ||
    fail "the package's copyright differs from debian/copyright"
# Only the program goes into usr/bin, and nothing into usr/local.
[ ! -e "$root/usr/local" ] || fail "the package installs into /usr/local"
[ "$(ls -A "$root/usr/bin")" = tarvello ] || fail "usr/bin holds more than the program: $(ls -A "$root/usr/bin")"
# The packed program runs: its command line needs no display.
version=$("$root/usr/bin/tarvello" --version)
echo "$version" | grep -Eqx "tarvello [0-9]+\.[0-9]+\.[0-9]+" || fail "the packed tarvello --version said: $version"

# An override must say why beside it: the comment line just above each.
for overrides in "$source_dir"/debian/*lintian-overrides "$source_dir"/debian/source/lintian-overrides; do
    [ -f "$overrides" ] || continue
    awk -v file="$overrides" '
        /^[[:space:]]*$/ { previous = ""; next }
        /^#/ { previous = $0; next }
        { if (previous == "") { print file ": the override \"" $0 "\" has no reason above it"; bad = 1 } previous = "" }
        END { exit bad }' "$overrides" || fail "a lintian override without its reason"
done

# Lintian on the source package and the binary package: an error or a warning fails, notes are
# shown.
changes=$(ls "$work"/one/tarvello_*.changes)
status=0
lintian --fail-on error,warning --display-info "$changes" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings ($status)"
grep -Eq "^[EW]: " "$work/lintian.log" && fail "lintian printed an error or a warning"

echo "$(basename "$package") built twice byte for byte the same, and checked"
rm -rf "$work"
