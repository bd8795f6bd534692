#!/usr/bin/env bash
# Start-up figures of the window, on the display in $DISPLAY (bench.sh runs it
# on a virtual one that does not reset between clients). Usage: bench_window.sh
# rounds [rounds of the big file, 0 for none]. QOR_PROGRAM names another qor binary to measure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
rounds=$1
big_rounds=${2:-3}
root=$PWD
build=$root/$(preset_dir bench)
work=$(mktemp -d /tmp/qor-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
poll_interval=0.002

# Writes a settings file with the given number of castles into directory $1.
make_settings() {
    mkdir -p "$1"
    settings_file "$2" >"$1/qor.ini"
}

# Processor time of process $1 so far, all its threads, in milliseconds.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d", ns / 1000000 }'
}

# Runs program $1 in directory $2 until its window titled $3 shows, then asks it
# to end (SIGTERM: the program closes its window and saves). Prints
# "start_ms stop_ms peak_kb start_cpu_ms": the last is the processor time the
# program used up to its shown window, which waiting for a busy machine does
# not lengthen.
measure() {
    local program=$1 dir=$2 title=$3 t0 t1 t2 pid child cpu
    cd "$dir"
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$program" >/dev/null 2>&1 &
    pid=$!
    if ! wait_for_window "$title" "$pid" 600 >/dev/null; then
        echo "bench: $program showed no window" >&2
        cd "$root"
        return 1
    fi
    t1=$(date +%s%N)
    child=$(pgrep -P "$pid")
    cpu=$(cpu_ms "$child")
    kill -TERM "$child"
    wait "$pid" || true
    t2=$(date +%s%N)
    cd "$root"
    echo "$(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000)) $(tail -n 1 "$work/peak") $cpu"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# The median of column $2 of file $1.
column_median() { cut -d' ' -f"$2" "$1" | median; }

run_all() {
    local qor=${QOR_PROGRAM:-$build/app/qor} floor=$build/bench/floor_window form=$build/bench/floor_form
    make_settings "$work/empty" 0
    rm -f "$work/empty/qor.ini"
    : >"$work/floor.txt"; : >"$work/form.txt"; : >"$work/qor-empty.txt"
    for ((i = 0; i < rounds; i++)); do
        measure "$floor" "$work/empty" '^floor_window$' >>"$work/floor.txt"
        measure "$form" "$work/empty" '^floor_form$' >>"$work/form.txt"
        measure "$qor" "$work/empty" '^qor - ' >>"$work/qor-empty.txt"
        rm -f "$work/empty/qor.ini"
    done
    echo "== Start to first shown window, median of $rounds alternating runs"
    printf '%-30s %10s %14s %12s\n' "" start_ms start_cpu_ms peak_KiB
    local name file
    for name in "least Qt window" "the window's .ui alone" "qor, no qor.ini"; do
        case $name in
            least*) file=$work/floor.txt ;;
            *ui*) file=$work/form.txt ;;
            *) file=$work/qor-empty.txt ;;
        esac
        printf '%-30s %10s %14s %12s\n' "$name" "$(column_median "$file" 1)" \
            "$(column_median "$file" 4)" "$(column_median "$file" 3)"
    done
    for name in "least Qt window" "the window's .ui alone"; do
        case $name in
            least*) file=$work/floor.txt ;;
            *) file=$work/form.txt ;;
        esac
        awk -v name="$name" -v qs="$(column_median "$work/qor-empty.txt" 1)" -v fs="$(column_median "$file" 1)" \
            -v qc="$(column_median "$work/qor-empty.txt" 4)" -v fc="$(column_median "$file" 4)" \
            -v qm="$(column_median "$work/qor-empty.txt" 3)" -v fm="$(column_median "$file" 3)" \
            'BEGIN { printf "qor against %s: start %.2f, processor time %.2f, peak memory %.2f\n", name, qs / fs, qc / fc, qm / fm }'
    done

    echo "== qor with a settings file of N castles, median of $rounds runs"
    printf '%-10s %10s %14s %14s %12s\n' castles start_ms start_cpu_ms shutdown_ms peak_KiB
    for n in 0 1000 10000 100000; do
        : >"$work/n$n.txt"
        for ((i = 0; i < rounds; i++)); do
            make_settings "$work/n$n" "$n"
            measure "$qor" "$work/n$n" '^qor - ' >>"$work/n$n.txt"
        done
        printf '%-10s %10s %14s %14s %12s\n' "$n" "$(cut -d' ' -f1 "$work/n$n.txt" | median)" \
            "$(cut -d' ' -f4 "$work/n$n.txt" | median)" "$(cut -d' ' -f2 "$work/n$n.txt" | median)" \
            "$(cut -d' ' -f3 "$work/n$n.txt" | median)"
    done
    awk -v a="$(cut -d' ' -f1 "$work/n1000.txt" | median)" -v b="$(cut -d' ' -f1 "$work/n100000.txt" | median)" \
        -v c="$(cut -d' ' -f4 "$work/n1000.txt" | median)" -v d="$(cut -d' ' -f4 "$work/n100000.txt" | median)" \
        'BEGIN { printf "100,000 against 1,000 castles: start %.2f, processor time %.2f (target 1.3)\n", b / a, d / c }'

    ((big_rounds > 0)) || return 0
    # A qor.ini of about 200 MB: 7.7 million castles of short entries.
    settings_file 7700000 short >"$work/big.ini"
    local size em
    size=$(stat -c %s "$work/big.ini")
    em=$(cut -d' ' -f3 "$work/qor-empty.txt" | median)
    : >"$work/big.txt"
    mkdir -p "$work/big"
    for ((i = 0; i < big_rounds; i++)); do
        cp "$work/big.ini" "$work/big/qor.ini"
        measure "$qor" "$work/big" '^qor - ' >>"$work/big.txt"
        cmp -s "$work/big.ini" "$work/big/qor.ini" || echo "bench: the big qor.ini was not saved byte for byte" >&2
    done
    echo "== qor.ini of $((size / 1000000)) MB (7.7 million castles), median of $big_rounds runs"
    printf '%-10s %10s %14s %14s %12s\n' "" start_ms start_cpu_ms shutdown_ms peak_KiB
    printf '%-10s %10s %14s %14s %12s\n' big "$(cut -d' ' -f1 "$work/big.txt" | median)" \
        "$(cut -d' ' -f4 "$work/big.txt" | median)" "$(cut -d' ' -f2 "$work/big.txt" | median)" \
        "$(cut -d' ' -f3 "$work/big.txt" | median)"
    awk -v p="$(cut -d' ' -f3 "$work/big.txt" | median)" -v e="$em" -v s="$size" \
        'BEGIN { printf "peak %d KiB; target: the empty window'"'"'s %d KiB + twice the file = %d KiB\n", p, e, e + 2 * s / 1024 }'
}
run_all

