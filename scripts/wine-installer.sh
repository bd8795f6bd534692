#!/usr/bin/env bash
# Tries the Windows installer under wine64 on a virtual display, in a fresh
# prefix: "setup.exe /S" installs for the user without asking; the installed
# qor.exe starts from the Start-menu entry, in %APPDATA%\qor, and shows its
# window; closing it writes qor.ini there; while qor runs, neither a silent
# update nor the silent uninstaller reports success, and both leave every file
# and the entry under Apps; once qor is closed, the uninstaller removes every
# file and registry key it made and leaves qor.ini.
# Usage: wine-installer.sh path/to/qor-<version>-setup.exe
set -euo pipefail
cd "$(dirname "$0")/.."
setup=$(readlink -f "$1")

source scripts/lib.sh
on_virtual_display "$0" "$@"
work=$(mktemp -d)
fresh_wine "$work"
fail() {
    echo "wine-installer: $*" >&2
    exit 1
}

# A Windows folder variable as a path here.
folder() { "$wine" winepath -u "$("$wine" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
programs=$(folder LOCALAPPDATA)/Programs/qor
appdata=$(folder APPDATA)/qor
menu=$(folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\qor'
installed=(qor.exe LICENSE.txt NOTICES.txt LIESMICH.txt uninstall.exe)

echo "-- setup.exe /S"
"$wine" "$setup" /S >/dev/null 2>&1
"$wineserver" -w
for file in "${installed[@]}"; do
    [[ -f $programs/$file ]] || fail "$programs/$file is missing"
done
[[ -f $menu/qor.lnk ]] || fail "no Start-menu entry"
[[ -d $appdata ]] || fail "no folder $appdata"
"$wine" reg query "$key" /v DisplayName 2>/dev/null | grep -q 'qor - Marschzeitrechner' ||
    fail "no entry under Apps ($key)"
echo "installed: ${installed[*]} in $programs, the Start-menu entry, $key"

echo "-- qor.exe from the Start menu"
"$wine" start /unix "$menu/qor.lnk" >/dev/null 2>&1
window=$(wait_for_window '^qor - ') || fail "the installed program showed no window"
echo "window: $(xdotool getwindowname "$window")"
focus_window "$window" || fail "the window did not get the keyboard"
xdotool key alt+F4
wait_until_ended qor.exe || fail "qor.exe did not end"
[[ -f $appdata/qor.ini ]] || fail "closing did not write $appdata/qor.ini"
echo "qor.ini written in $appdata"

echo "-- while qor runs"
# Self-contained: starts qor, tries the update and the uninstaller, closes qor.
"$wine" start /unix "$menu/qor.lnk" >/dev/null 2>&1
running=$(wait_for_window '^qor - ') || fail "the installed program showed no window the second time"
everything_still_there() {
    local file
    for file in "${installed[@]}"; do
        [[ -f $programs/$file ]] || fail "$1 removed $programs/$file while qor ran"
    done
    [[ -f $menu/qor.lnk ]] || fail "$1 removed the Start-menu entry while qor ran"
    "$wine" reg query "$key" /v DisplayName 2>/dev/null | grep -q 'qor - Marschzeitrechner' ||
        fail "$1 removed the entry under Apps while qor ran"
}
status=0
"$wine" "$setup" /S >/dev/null 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "setup.exe /S reported success while qor ran"
everything_still_there "setup.exe /S"
echo "setup.exe /S: status $status, nothing changed"
# "_?=": the uninstaller works in place and its status is its own. Without it,
# it copies itself to the temporary folder, starts the copy and ends with 0
# at once (NSIS's way); the copy must leave everything as well.
status=0
"$wine" "$programs/uninstall.exe" /S "_?=$("$wine" winepath -w "$programs" 2>/dev/null)" >/dev/null 2>&1 ||
    status=$?
[[ $status -ne 0 ]] || fail "uninstall.exe /S reported success while qor ran"
everything_still_there "uninstall.exe /S"
echo "uninstall.exe /S (in place): status $status, nothing removed"
"$wine" "$programs/uninstall.exe" /S >/dev/null 2>&1 || true
wait_until_ended Au_.exe 60 || fail "the uninstaller's copy did not end while qor ran"
everything_still_there "uninstall.exe /S (its copy)"
echo "uninstall.exe /S (its copy): nothing removed"
focus_window "$running" || fail "the window did not get the keyboard the second time"
xdotool key alt+F4
wait_until_ended qor.exe || fail "qor.exe did not end the second time"

echo "-- the uninstaller"
"$wine" "$programs/uninstall.exe" /S >/dev/null 2>&1
"$wineserver" -w
left=$(find "$programs" "$menu/qor.lnk" 2>/dev/null || true)
[[ -z $left ]] || fail "the uninstaller left: $left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left $key"
[[ -f $appdata/qor.ini ]] || fail "the uninstaller removed qor.ini"
echo "every installed file and key removed; qor.ini kept"
