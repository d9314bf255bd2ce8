#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every C++ file of the project (tracked, or new and not ignored) against .clang-format
# and prints each one that clang-format-14 would change; also prints each project include that
# is not spelled from the project's root ("platform/runtime_error.h", "tests/support/...").
# Then checks with `reuse lint` that every file says who holds its copyright and under which
# licence (a header of its own, or .reuse/dep5 for files that cannot carry one).
# Ends with 1 if anything was found. With --fix, rewrites the files that differ in place
# (the spelling of an include it only reports). Always clang-format-14: other versions lay out
# some lines differently, and the check must give the same answer on every machine.
set -eu
cd "$(dirname "$0")/.."
fix=false
case "$*" in
"") ;;
--fix) fix=true ;;
*)
    echo "Usage: scripts/check-format.sh [--fix]" >&2
    exit 2
    ;;
esac
. scripts/packages.sh
ensure_packages clang-format-14 reuse

formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT

cpp_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
    else
        find app bench core platform tests windows -name '*.cpp' -o -name '*.h'
    fi
}

differ=0
misspelt=0
for file in $(cpp_files | sort -u); do
    # A file deleted in the work tree but not yet in the index.
    [ -f "$file" ] || continue
    clang-format-14 --style=file --fallback-style=none "$file" >"$formatted"
    if ! cmp -s "$formatted" "$file"; then
        differ=$((differ + 1))
        if $fix; then
            cat "$formatted" >"$file"
            echo "formatted: $file"
        else
            echo "would format: $file"
        fi
    fi
    # A generated header is spelled as it lies in the build tree's generated/ folder, beside
    # its .in template here; moc's output is the build tree's alone.
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
        while read -r include; do
            case "$include" in
            *.moc | moc_*) continue ;;
            esac
            if [ ! -f "$include" ] && [ ! -f "$include.in" ]; then
                echo "$file: #include \"$include\" is not spelled from the project's root"
            fi
        done >"$formatted"
    if [ -s "$formatted" ]; then
        misspelt=$((misspelt + 1))
        cat "$formatted"
    fi
done

if [ "$differ" -gt 0 ] && ! $fix; then
    echo "$differ file(s) differ from clang-format-14; scripts/check-format.sh --fix rewrites them."
fi
if [ "$misspelt" -gt 0 ]; then
    echo "$misspelt file(s) include project headers by a path that does not start at the root."
fi
licensed=true
if ! reuse lint >"$formatted" 2>&1; then
    cat "$formatted"
    echo "reuse lint: a file lacks its SPDX-FileCopyrightText or SPDX-License-Identifier line."
    licensed=false
fi
if [ "$misspelt" -gt 0 ] || { [ "$differ" -gt 0 ] && ! $fix; } || ! $licensed; then
    exit 1
fi
echo "Every C++ file is formatted, and its includes spelled from the root."
tail -n 1 "$formatted"
