#!/usr/bin/env bash
# Instructions that a start executes up to its first paint on the screen (the
# first copy of the window to the display), counted by callgrind: unlike times,
# the counts do not depend on how busy the machine is. Runs on the display in
# $DISPLAY; bench.sh runs it on a virtual one. QOR_PROGRAM names another qor
# binary to count.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=$PWD/$(preset_dir bench)
qor=${QOR_PROGRAM:-$build/app/qor}
work=$(mktemp -d /tmp/qor-instructions.XXXXXX)
trap 'rm -rf "$work"' EXIT
poll_interval=0.1

# Prints the instructions program $1 executes in directory $2 up to its first
# paint; its window is titled $3.
count() {
    local program=$1 dir=$2 title=$3 out=$work/callgrind.out pid
    rm -f "$out"*
    (cd "$dir" && exec valgrind --tool=callgrind --dump-after='QBackingStore::flush*' \
        --callgrind-out-file="$out" "$program" >/dev/null 2>&1) &
    pid=$!
    if ! wait_for_window "$title" "$pid" 1800 >/dev/null || ! poll 1800 painted "$out.1" "$pid"; then
        echo "bench: $program showed no window" >&2
        return 1
    fi
    kill -TERM "$pid"
    wait "$pid" || true
    awk '/^(summary|totals):/ { print $2; exit }' "$out.1"
}

# Succeeds once callgrind has written the counts up to the first paint into
# file $1; fails with 2 when process $2 ended before.
painted() {
    [[ -s $1 ]] && return 0
    kill -0 "$2" 2>/dev/null || return 2
    return 1
}

mkdir -p "$work/empty"
floor=$(count "$build/bench/floor_window" "$work/empty" '^floor_window$')
form=$(count "$build/bench/floor_form" "$work/empty" '^floor_form$')
empty=$(count "$qor" "$work/empty" '^qor - ')
echo "== Instructions to the first paint (millions)"
awk -v a="$floor" -v b="$form" -v c="$empty" 'BEGIN {
    printf "%-30s %8.1f\n%-30s %8.1f\n%-30s %8.1f\n", "least Qt window", a / 1e6,
        "the window'"'"'s .ui alone", b / 1e6, "qor, no qor.ini", c / 1e6
    printf "qor against the least Qt window %.2f, against its .ui alone %.2f\n", c / a, c / b
}'
mkdir -p "$work/n1000" "$work/n100000"
settings_file 1000 >"$work/n1000/qor.ini"
settings_file 100000 >"$work/n100000/qor.ini"
few=$(count "$qor" "$work/n1000" '^qor - ')
many=$(count "$qor" "$work/n100000" '^qor - ')
awk -v a="$few" -v b="$many" 'BEGIN {
    printf "%-30s %8.1f\n%-30s %8.1f\n100,000 against 1,000 castles: %.2f\n",
        "qor, 1,000 castles", a / 1e6, "qor, 100,000 castles", b / 1e6, b / a
}'
