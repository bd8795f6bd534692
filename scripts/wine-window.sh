#!/usr/bin/env bash
# Tries the real qor.exe under wine64 on a virtual display, as a Windows user
# with a German locale would use it:
#  1. the window appears, with the German date form in the fields;
#  2. a calculation by keys alone, for a fixed day far ahead, gives the worked
#     departure in the report;
#  3. closing the window writes qor.ini in Windows-1252 with CR LF, byte-exact;
#  4. the end of the Windows session (wineboot --end-session) saves the lists.
# Leaves a screenshot of the window in build-windows/qor-wine.png.
# Usage: wine-window.sh path/to/qor.exe   (in a fresh Wine prefix of its own)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(readlink -f "$1")
shot=$PWD/build-windows/qor-wine.png

source scripts/lib.sh
on_virtual_display "$0" "$@"
work=$(mktemp -d)
fresh_wine "$work"

title='qor - rarorozozarezurev'
fail() {
    echo "wine-window: $*" >&2
    exit 1
}
# Starts qor.exe in folder $1 and waits until its window is shown and has the
# keyboard; prints the window id.
start() {
    (cd "$1" && exec "$wine" "$exe" >/dev/null 2>&1) &
    local window
    window=$(wait_for_window "^$title" "$!") || fail "the window did not appear"
    focus_window "$window" || fail "the window did not get the keyboard"
    echo "$window"
}
ended() { wait_until_ended qor.exe || fail "qor.exe did not end"; }
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }
# Copies the focused field's text as a user would (select all, copy) and
# prints it once the clipboard holds it: a text other than $1, the one before.
copy() {
    keys ctrl+a ctrl+c
    poll 10 clipboard_holds_other_than "$1" || fail "nothing was copied (the clipboard holds '$1')"
}
clipboard_holds_other_than() {
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || true
    [[ -n $text && $text != "$1" ]] || return 1
    printf '%s\n' "$text"
}

# A castle with an umlaut and levels, and one earlier target; LF line ends,
# so the saved file (CR LF) is told apart from it.
dir=$work/run
mkdir -p "$dir"
printf '[Burgen]\n01=10:10:S\374dwacht:0:0:0\n\n[Recent]\n01=20:20\n' >"$dir/qor.ini"

echo "-- start"
t0=$(date +%s%N)
window=$(start "$dir")
echo "window shown and focused after $((($(date +%s%N) - t0) / 1000000)) ms"

echo "-- a calculation by keys alone"
# Pikeniere (9 min a field) from the castle at 10:10 to 16:18, ten fields: an
# hour and a half. Arrival at 10:00:00 of a fixed day far ahead, so the
# departure is 08:30:00 of that day whatever the date today. Day and month have
# two digits: every short date form (d.M.yyyy, dd.MM.yyyy) writes it the same.
day=28.12.9998
keys Tab space                      # from the page's tab to Pikeniere, ticked
keys $(printf 'Tab %.0s' $(seq 17)) # through the troops and the start to Ziel X
keys ctrl+a && type_text 16
keys Tab ctrl+a && type_text 18     # Ziel Y
keys Tab Tab Tab space              # past the target chooser and the report to "um"
keys Tab ctrl+a && type_text "$day 10:00:00"
keys Return                         # calculates; the focus goes to the departure
# The result and the report, copied as a user would. Keys are handled in
# order, so the result is copied after the calculation.
result=$(copy "")
import -window root "$shot"
echo "screenshot: $shot"
echo "   Abmarsch um: $result"
[[ $result == "$day 08:30:00" ]] || fail "the result field does not show $day 08:30:00"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
report=$(copy "$result")
printf '%s\n' "$report" | sed 's/^/   /'
grep -qx "Abmarsch: $day 08:30:00" <<<"$report" || fail "the departure is not $day 08:30:00"
grep -qx "Ankunft: $day 10:00:00" <<<"$report" || fail "the arrival is not $day 10:00:00"
grep -qx 'Benötigte Zeit für den Weg: 0:1:30:0' <<<"$report" || fail "the travel time is wrong"

echo "-- closing writes qor.ini"
keys alt+F4
ended
expected=$'[Burgen]\r\n01=10:10:S\xfcdwacht:0:0:0\r\n\r\n[Recent]\r\n01=20:20\r\n02=16:18\r\n'
printf '%s' "$expected" | cmp - "$dir/qor.ini" || fail "qor.ini is not as expected: $(od -c "$dir/qor.ini" | head)"
echo "qor.ini: Windows-1252, CR LF, the new target last"

echo "-- the end of the session saves"
printf '[Burgen]\n01=10:10:S\374dwacht:0:0:0\n\n[Recent]\n01=20:20\n' >"$dir/qor.ini"
window=$(start "$dir")
"$wine" wineboot --end-session >/dev/null 2>&1 || true
ended
expected=$'[Burgen]\r\n01=10:10:S\xfcdwacht:0:0:0\r\n\r\n[Recent]\r\n01=20:20\r\n'
printf '%s' "$expected" | cmp - "$dir/qor.ini" || fail "the end of the session did not save qor.ini"
echo "qor.ini saved at the end of the session"
