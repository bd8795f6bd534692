#!/usr/bin/env bash
# Figures, never a pass or fail:
#  1. start of qor to its first shown window, and peak memory, against the least
#     Qt Widgets program with a window of the same size and two tab pages,
#     measured alternately in one run on one virtual display;
#  2. start-up and shut-down of qor with 0, 1,000, 10,000 and 100,000 castles;
#  3. the plain-layer benchmarks (one calculation, load + save of many castles).
# Usage: bench.sh [rounds]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
bash scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQOR_BENCHMARKS=ON >/dev/null
cmake --build build-bench >/dev/null
root=$PWD
work=$(mktemp -d /tmp/qor-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Writes a settings file with the given number of castles into directory $1.
make_settings() {
    mkdir -p "$1"
    python3 - "$1/qor.ini" "$2" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "wb") as f:
    f.write(b"[Burgen]\r\n")
    for i in range(1, count + 1):
        f.write(b"%02d=%d:%d:Burg %d S\xfcdwacht:3:10:1\r\n" % (i, i % 1000, i // 1000, i))
    f.write(b"\r\n[Recent]\r\n")
    for i in range(1, 11):
        f.write(b"%02d=%d:%d\r\n" % (i, 500 + i, 400 - i))
PY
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
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.002; done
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
export -f measure median make_settings run_all
export work root rounds
xvfb-run -a -s "-screen 0 1280x800x24" bash -c run_all

echo "== Plain layers"
./build-bench/bench/bench_plain --benchmark_min_time=0.2
