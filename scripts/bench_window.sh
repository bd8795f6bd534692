#!/usr/bin/env bash
# Start-up figures of the window, on the display in $DISPLAY (bench.sh runs it
# on a virtual one that does not reset between clients). Usage: bench_window.sh rounds
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=$1
root=$PWD
work=$(mktemp -d /tmp/qor-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Writes a settings file with the given number of castles into directory $1.
make_settings() {
    mkdir -p "$1"
    awk -v n="$2" 'BEGIN {
        printf "[Burgen]\r\n"
        for (i = 1; i <= n; i++)
            printf "%02d=%d:%d:Burg %d S\374dwacht:3:10:1\r\n", i, i % 1000, int(i / 1000), i
        printf "\r\n[Recent]\r\n"
        for (i = 1; i <= 10; i++) printf "%02d=%d:%d\r\n", i, 500 + i, 400 - i
    }' >"$1/qor.ini"
}

# Runs program $1 in directory $2 until its window titled $3 shows, then asks it
# to end (SIGTERM: the program closes its window and saves). Prints
# "start_ms stop_ms peak_kb".
measure() {
    local program=$1 dir=$2 title=$3 t0 t1 t2 pid child
    cd "$dir"
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "bench: $program ended before its window showed" >&2
            cd "$root"
            return 1
        fi
        sleep 0.002
    done
    t1=$(date +%s%N)
    child=$(pgrep -P "$pid")
    kill -TERM "$child"
    wait "$pid" || true
    t2=$(date +%s%N)
    cd "$root"
    echo "$(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000)) $(tail -n 1 "$work/peak")"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

run_all() {
    local qor=$root/build-bench/app/qor floor=$root/build-bench/bench/floor_window
    make_settings "$work/empty" 0
    rm -f "$work/empty/qor.ini"
    : >"$work/floor.txt"; : >"$work/qor-empty.txt"
    for ((i = 0; i < rounds; i++)); do
        measure "$floor" "$work/empty" '^floor_window$' >>"$work/floor.txt"
        measure "$qor" "$work/empty" '^qor - ' >>"$work/qor-empty.txt"
        rm -f "$work/empty/qor.ini"
    done
    local fs qs fm qm
    fs=$(cut -d' ' -f1 "$work/floor.txt" | median); qs=$(cut -d' ' -f1 "$work/qor-empty.txt" | median)
    fm=$(cut -d' ' -f3 "$work/floor.txt" | median); qm=$(cut -d' ' -f3 "$work/qor-empty.txt" | median)
    echo "== Start to first shown window, median of $rounds alternating runs"
    printf '%-26s %8s ms %10s KiB peak\n' "least Qt window" "$fs" "$fm" "qor, no qor.ini" "$qs" "$qm"
    awk -v q="$qs" -v f="$fs" -v qm="$qm" -v fm="$fm" \
        'BEGIN { printf "ratio: start %.2f, peak memory %.2f (target 1.2 each)\n", q / f, qm / fm }'

    echo "== qor with a settings file of N castles, median of $rounds runs"
    printf '%-10s %10s %14s %12s\n' castles start_ms shutdown_ms peak_KiB
    for n in 0 1000 10000 100000; do
        : >"$work/n$n.txt"
        for ((i = 0; i < rounds; i++)); do
            make_settings "$work/n$n" "$n"
            measure "$qor" "$work/n$n" '^qor - ' >>"$work/n$n.txt"
        done
        printf '%-10s %10s %14s %12s\n' "$n" "$(cut -d' ' -f1 "$work/n$n.txt" | median)" \
            "$(cut -d' ' -f2 "$work/n$n.txt" | median)" "$(cut -d' ' -f3 "$work/n$n.txt" | median)"
    done
}
run_all

