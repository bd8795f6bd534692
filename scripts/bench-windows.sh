#!/usr/bin/env bash
# Start-up of qor.exe under wine64 on a virtual display, against the least Qt
# window (floor_window.exe) and the program's own window alone (floor_form.exe),
# all three built the same way (Release, the static Qt of qt-windows.sh), run
# alternately in one Wine prefix. Prints the median start, from starting the
# program to its window being shown on the display, and the median peak
# memory of the process that runs the program (Wine's own libraries
# included). Figures, never a pass or fail.
# Usage: bench-windows.sh [rounds]   (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-9}

source scripts/lib.sh
build=$PWD/$(preset_dir windows-release)
if [[ -z ${QOR_ON_VIRTUAL_DISPLAY:-} ]]; then
    bash scripts/deps.sh windows-package bench
    QOR_QT_WINDOWS=$(bash scripts/qt-windows.sh | tail -1)
    export QOR_QT_WINDOWS
    cmake --preset windows-release -DQOR_BENCHMARKS=ON >/dev/null
    cmake --build "$build" --target qor floor_window floor_form >/dev/null
fi
on_virtual_display "$0" "$@"

work=$(mktemp -d)
fresh_wine "$work"
poll_interval=0.005
# A wineserver that stays, as on a desktop where Wine already runs.
"$wineserver" -p

# Runs $1 in an empty folder until its window titled $2 shows, closes it
# (Alt+F4) and prints "start_ms peak_kb".
measure() {
    local exe=$1 title=$2 dir=$work/run t0 t1 pid window=
    rm -rf "$dir" && mkdir -p "$dir" && cd "$dir"
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$wine" "$exe" >/dev/null 2>&1 &
    pid=$!
    window=$(wait_for_window "^$title" "$pid") || { echo "bench-windows: $exe showed no window" >&2; return 1; }
    t1=$(date +%s%N)
    sleep 0.3
    focus_window "$window" || true
    xdotool key alt+F4
    wait "$pid" || true
    echo "$(((t1 - t0) / 1000000)) $(cat "$work/peak")"
}
median() { LC_ALL=C sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A start peak
programs=(floor_window floor_form qor)
exe_of() { [[ $1 == qor ]] && echo "$build/app/qor.exe" || echo "$build/bench/$1.exe"; }
title_of() { [[ $1 == qor ]] && echo "qor - " || echo "$1"; }
for name in "${programs[@]}"; do measure "$(exe_of "$name")" "$(title_of "$name")" >/dev/null; done # warm the caches
for ((round = 1; round <= rounds; round++)); do
    for name in "${programs[@]}"; do
        read -r ms kb < <(measure "$(exe_of "$name")" "$(title_of "$name")")
        start[$name]+="$ms "
        peak[$name]+="$kb "
    done
done

# The figures with a decimal point, whatever the programs' locale.
export LC_ALL=C
echo "== qor.exe under Wine: medians of $rounds alternating runs"
printf '%-14s %10s %12s\n' program "start (ms)" "peak (MB)"
for name in "${programs[@]}"; do
    s=$(tr ' ' '\n' <<<"${start[$name]}" | grep . | median)
    p=$(tr ' ' '\n' <<<"${peak[$name]}" | grep . | median)
    printf '%-14s %10s %12.1f\n' "$name" "$s" "$(awk -v k="$p" 'BEGIN { print k / 1024 }')"
    declare "med_$name=$s" "peak_$name=$p"
done
awk -v q="$med_qor" -v w="$med_floor_window" -v f="$med_floor_form" \
    -v pq="$peak_qor" -v pw="$peak_floor_window" -v pf="$peak_floor_form" 'BEGIN {
    printf "qor / least Qt window: start %.2f, peak %.2f\n", q / w, pq / pw
    printf "qor / its own window alone: start %.2f, peak %.2f\n", q / f, pq / pf
}'
