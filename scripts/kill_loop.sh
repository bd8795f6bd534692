#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments of its save at close and
# checks that qor.ini is always either the old file or the new one; then one
# normal start and close must leave no temporary files behind.
# Not part of the test suite. Usage: kill_loop.sh [runs] [castles] [program]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
castles=${2:-100000}
program=$(realpath "${3:-build/app/qor}")
work=$(mktemp -d /tmp/qor-kill.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# The old file has LF line ends; the program writes CR LF, so old and new differ.
source scripts/lib.sh
settings_file "$castles" lf >"$work/old"
sed 's/$/\r/' "$work/old" >"$work/new"
mkdir "$work/run"
dir=$(realpath "$work/run")

# Waits until the program in $1 holds its folder open: it has read qor.ini.
wait_started() {
    local pid=$1 fd
    for ((i = 0; i < 3000; i++)); do
        for fd in /proc/"$pid"/fd/*; do
            [[ $(readlink "$fd" 2>/dev/null) == "$dir" ]] && return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

old=0 new=0 bad=0 leftovers=0 most=0
for ((run = 1; run <= runs; run++)); do
    cp "$work/old" "$dir/qor.ini"
    (cd "$dir" && exec "$program" >/dev/null 2>&1) &
    pid=$!
    wait_started "$pid" || { echo "run $run: the program did not start" >&2; exit 1; }
    kill -TERM "$pid"
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if cmp -s "$dir/qor.ini" "$work/old"; then
        old=$((old + 1))
    elif cmp -s "$dir/qor.ini" "$work/new"; then
        new=$((new + 1))
    else
        bad=$((bad + 1))
        echo "run $run: qor.ini is neither the old nor the new file" >&2
    fi
    count=$(find "$dir" -maxdepth 1 -name '.qor.ini.tmp*' | wc -l)
    [[ $count -gt 0 ]] && leftovers=$((leftovers + 1))
    [[ $count -gt $most ]] && most=$count
done
echo "runs: $runs, castles: $castles"
echo "qor.ini afterwards: old $old, new $new, neither $bad"
echo "runs that left temporary files: $leftovers (at most $most at a time)"

# One normal start and close.
(cd "$dir" && exec "$program" >/dev/null 2>&1) &
pid=$!
wait_started "$pid"
kill -TERM "$pid"
wait "$pid"
remaining=$(find "$dir" -maxdepth 1 -name '.qor.ini.tmp*' | wc -l)
echo "after a normal start and close: temporary files $remaining, files in the folder: $(ls -A "$dir" | tr '\n' ' ')"
cmp -s "$dir/qor.ini" "$work/new" && echo "qor.ini is the new file"
[[ $bad -eq 0 && $remaining -eq 0 ]]
