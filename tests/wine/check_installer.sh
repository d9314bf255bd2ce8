#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Tarvello as a user would, with its installer under Wine in a fresh prefix on a
# virtual X display, and takes it away again:
#  - a silent install (/S) puts the program into %LOCALAPPDATA%\Programs\Tarvello, a shortcut
#    into the Start menu, its entry into the list of installed programs and "Open with" for .gb;
#  - the installed tarvello.exe, started from its shortcut's target on Qt's Windows platform, is
#    taken through its first run to the main window;
#  - a cartridge opened through its file type starts the emulator (a stand-in vgb.exe that
#    records its arguments) with that cartridge;
#  - the silent uninstall leaves nothing of it but the user's settings;
#  - a .gb that another program opens keeps that program as its default through an install
#    and an uninstall.
#   check_installer.sh INSTALLER STAND_IN
# With TARVELLO_SCREENSHOTS=<folder> set, the screen at each step is kept there (xwd, netpbm).
# Everything it makes is in one temporary folder, and everything it starts is ended.
set -eu
installer=$1
stand_in=$2
. "$(dirname "$0")/desktop.sh"
desktop_start windows-installer
log="$work/wine.log"
: >"$log"

fail() {
    printf 'FAIL: %s\n' "$*"
    screenshot failed
    exit 1
}
# A Windows path of the prefix as a Unix path.
unix_path() { "$wine" winepath -u "$1" 2>>"$log" </dev/null | tr -d '\r'; }
# What the registry holds of a key, as reg query prints it; fails when there is no such key.
reg_query() { "$wine" reg query "$@" 2>>"$log" </dev/null | tr -d '\r'; }
reg_has() { "$wine" reg query "$@" >/dev/null 2>&1 </dev/null; }
# Fails unless the key's value named NAME (or "" for its default) is of TYPE with DATA.
expect_value() {
    key=$1 name=$2 type=$3 data=$4
    if [ -z "$name" ]; then line=$(reg_query "$key" /ve || true); else line=$(reg_query "$key" /v "$name" || true); fi
    shown=${name:-(Default)}
    printf '%s\n' "$line" | grep -qxF "    $shown    $type    $data" ||
        fail "$key has no $shown $type \"$data\"; it holds: $(printf '%s' "$line" | tr '\n' ' ')"
}
install() {
    "$wine" "$installer" /S </dev/null >>"$log" 2>&1 || fail "the silent install failed"
}

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvello'
settings_key='HKCU\Software\VB and VBA Program Settings\Tarvello\settings'
classes='HKCU\Software\Classes'
local_data=$(unix_path "$("$wine" cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>>"$log" | tr -d '\r')")
start_menu=$(unix_path "$("$wine" cmd /c 'echo %APPDATA%' </dev/null 2>>"$log" | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
folder="$local_data/Programs/Tarvello"
[ -d "$local_data" ] || fail "the prefix has no %LOCALAPPDATA% ($local_data)"
[ ! -e "$local_data/Programs" ] || fail "a fresh prefix has %LOCALAPPDATA%\\Programs already"

# The install: the program's files, the shortcut, the entry of the list of installed programs.
install
for file in tarvello.exe Tarvello.txt Qt6Core.dll platforms/qwindows.dll licenses/COPYING uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the install has no $file in $folder"
done
[ ! -e "$folder/Tarvello.ini" ] || fail "the install made a Tarvello.ini, which makes the program portable"
[ -f "$start_menu/Tarvello.lnk" ] || fail "the install made no Start-menu shortcut Tarvello.lnk"
echo "Installed into %LOCALAPPDATA%\\Programs\\Tarvello: $(cd "$folder" && find . -type f | wc -l) files"
windows_folder=$(reg_query "$uninstall_key" /v InstallLocation | sed -n 's/^    InstallLocation    REG_SZ    //p')
[ -n "$windows_folder" ] || fail "the uninstall entry names no InstallLocation"
[ "$(unix_path "$windows_folder")" = "$folder" ] || fail "InstallLocation is $windows_folder, not $folder"
expect_value "$uninstall_key" DisplayName REG_SZ Tarvello
expect_value "$uninstall_key" DisplayVersion REG_SZ 1.14.0.0
expect_value "$uninstall_key" DisplayIcon REG_SZ "$windows_folder\\tarvello.exe,0"
expect_value "$uninstall_key" UninstallString REG_SZ "\"$windows_folder\\uninstall.exe\""
expect_value "$uninstall_key" QuietUninstallString REG_SZ "\"$windows_folder\\uninstall.exe\" /S"
expect_value "$uninstall_key" NoModify REG_DWORD 0x1
expect_value "$uninstall_key" NoRepair REG_DWORD 0x1
size=$(reg_query "$uninstall_key" /v EstimatedSize | sed -n 's/^    EstimatedSize    REG_DWORD    //p')
kib=$(du -sk --apparent-size "$folder" | cut -f1)
[ -n "$size" ] && [ $((size)) -gt $((kib / 2)) ] && [ $((size)) -le "$kib" ] ||
    fail "EstimatedSize is \"$size\" KiB for a folder of $kib KiB"
# "Open with": the program and its own file type; .gb had no default, so it is Tarvello's.
command="\"$windows_folder\\tarvello.exe\" \"%1\""
expect_value "$classes\\Applications\\tarvello.exe\\shell\\open\\command" "" REG_SZ "$command"
expect_value "$classes\\Applications\\tarvello.exe\\SupportedTypes" .gb REG_SZ ""
expect_value "$classes\\Tarvello.gb\\shell\\open\\command" "" REG_SZ "$command"
reg_query "$classes\\.gb\\OpenWithProgids" | grep -q '^    Tarvello.gb    REG_NONE' ||
    fail ".gb does not name Tarvello.gb among the programs that open it"
expect_value "$classes\\.gb" "" REG_SZ Tarvello.gb
echo "The uninstall entry, the shortcut and \"Open with\" for .gb are there"

# The installed program, started as its shortcut starts it, through its first run.
log="$work/tarvello.log"
(cd "$folder" && exec "$wine" "$folder/tarvello.exe") </dev/null >"$log" 2>&1 &
program=$!
first_run
screenshot main
end_program "$program"
reg_has "$settings_key" || fail "the first run kept no settings in $settings_key"

# A cartridge opened as Explorer opens it: by its file type's command, "%1" given the
# cartridge's path. (Wine's own start looks for file types only in the machine's classes, not
# in the user's, which Windows reads first.)
mkdir -p "$work/vgb" "$work/games"
cp "$stand_in" "$work/vgb/vgb.exe"
printf 'cartridge' >"$work/games/Alpha.gb"
vgb_folder=$("$wine" winepath -w "$work/vgb" 2>>"$log" </dev/null | tr -d '\r')
cartridge=$("$wine" winepath -w "$work/games/Alpha.gb" 2>>"$log" </dev/null | tr -d '\r')
"$wine" reg add "$settings_key" /v "VGB folder" /d "$vgb_folder" /f </dev/null >>"$log" 2>&1
expect_value "$classes\\Tarvello.gb\\shell\\open\\command" "" REG_SZ "$command"
(cd "$work/games" && exec "$wine" "$folder/tarvello.exe" "$cartridge") </dev/null >>"$log" 2>&1 &
opened=$!
tries=0
while ! [ -s "$work/vgb/vgb.exe.record" ] && [ $tries -lt 120 ]; do sleep 0.5; tries=$((tries + 1)); done
screenshot cartridge
[ -s "$work/vgb/vgb.exe.record" ] || fail "opening Alpha.gb started no vgb.exe"
# The emulator is given the cartridge by its short (DOS) name, the last of its arguments.
given=$(tr '\0' '\n' <"$work/vgb/vgb.exe.record" | tail -n 1)
[ "$(unix_path "$given")" = "$work/games/Alpha.gb" ] ||
    fail "vgb.exe was not given $cartridge: $(tr '\0' ' ' <"$work/vgb/vgb.exe.record")"
printf 'Opening Alpha.gb started vgb.exe with %s\n' "$(tr '\0' ' ' <"$work/vgb/vgb.exe.record")"
end_program "$opened"

# The silent uninstall runs a copy of itself from the temporary folder and returns at once; it
# is done when its folder is gone.
uninstall() {
    quiet=$(reg_query "$uninstall_key" /v QuietUninstallString | sed -n 's/^    QuietUninstallString    REG_SZ    //p')
    # It is "<uninstaller>" /S, as checked above: the quoted program and its option.
    uninstaller=${quiet#\"}
    uninstaller=${uninstaller%\" /S}
    [ "$quiet" = "\"$uninstaller\" /S" ] || fail "the QuietUninstallString is \"$quiet\""
    "$wine" "$uninstaller" /S </dev/null >>"$log" 2>&1 || fail "the silent uninstall failed"
    tries=0
    while { [ -e "$folder" ] || reg_has "$uninstall_key"; } && [ $tries -lt 120 ]; do
        sleep 0.5
        tries=$((tries + 1))
    done
}
uninstall
[ ! -e "$folder" ] || fail "the uninstall left $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$local_data/Programs" ] || fail "the uninstall left the %LOCALAPPDATA%\\Programs it made"
[ ! -e "$start_menu/Tarvello.lnk" ] || fail "the uninstall left the Start-menu shortcut"
for key in "$uninstall_key" "$classes\\Applications\\tarvello.exe" "$classes\\Tarvello.gb" "$classes\\.gb"; do
    ! reg_has "$key" || fail "the uninstall left $key: $(reg_query "$key" /s | tr '\n' ' ')"
done
reg_has "$settings_key" || fail "the uninstall took the user's settings"
expect_value "$settings_key" "VGB folder" REG_SZ "$vgb_folder"
echo "The uninstall left nothing but the user's settings"

# Another program's .gb: its default and its own values stay through an install and an uninstall.
"$wine" reg add "$classes\\.gb" /ve /d Other.gb /f </dev/null >>"$log" 2>&1
"$wine" reg add "$classes\\.gb" /v "Content Type" /d application/x-gameboy-rom /f </dev/null >>"$log" 2>&1
install
expect_value "$classes\\.gb" "" REG_SZ Other.gb
reg_query "$classes\\.gb\\OpenWithProgids" | grep -q '^    Tarvello.gb    REG_NONE' ||
    fail ".gb with another default does not name Tarvello.gb among the programs that open it"
uninstall
expect_value "$classes\\.gb" "" REG_SZ Other.gb
expect_value "$classes\\.gb" "Content Type" REG_SZ application/x-gameboy-rom
! reg_query "$classes\\.gb\\OpenWithProgids" 2>/dev/null | grep -q Tarvello.gb ||
    fail "the uninstall left Tarvello.gb among the programs that open .gb"
echo "Another program's default for .gb stayed through an install and an uninstall"
