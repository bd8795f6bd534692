#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments of its save at close and
# checks that no castle is ever lost; then one normal start and close must
# leave no temporary file, copy in the making or journal behind.
# Not part of the test suite.
# Usage: kill_loop.sh [runs] [castles] [program] [mode]
#   mode save     (default) a writable folder: qor.ini is always the old file
#                 or the new one
#   mode inplace  a folder that takes no new files (the program runs as user
#                 nobody when this script runs as root): qor.ini is written in
#                 place; it is the old file, the new one, or a cut file whose
#                 journal puts the old one back at the next start
#   mode backup   another window saved qor.ini meanwhile: its version is
#                 copied beside qor.ini first; every copy is whole
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
castles=${2:-100000}
program=$(realpath "${3:-build/app/qor}")
mode=${4:-save}
work=$(mktemp -d /tmp/qor-kill.XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
chmod 755 "$work"

# The old file has LF line ends; the program writes CR LF, so old and new differ.
source scripts/lib.sh
settings_file "$castles" lf >"$work/old"
sed 's/$/\r/' "$work/old" >"$work/new"
# Another window's version: the same castles less the last line, CR LF.
head -n -1 "$work/new" >"$work/other"
mkdir "$work/run" "$work/state"
chmod 777 "$work/state"
dir=$(realpath "$work/run")
export XDG_STATE_HOME=$work/state

as_user=()
if [[ $mode == inplace && $(id -u) == 0 ]]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi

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

start() {
    (cd "$dir" && exec "${as_user[@]}" "$program" >/dev/null 2>&1) &
    pid=$!
}

# Starts the program, lets it read qor.ini and closes it normally.
start_and_close() {
    start
    wait_started "$pid" || { echo "the program did not start" >&2; exit 1; }
    kill -TERM "$pid"
    wait "$pid" || true
}

journal_count() {
    find "$work/state" -type f | wc -l
}

old=0 new=0 torn=0 bad=0 leftovers=0 most=0 badcopies=0 copies=0
for ((run = 1; run <= runs; run++)); do
    chmod 755 "$dir"
    find "$dir" -mindepth 1 -delete
    find "$work/state" -mindepth 1 -delete
    cp "$work/old" "$dir/qor.ini"
    chmod 666 "$dir/qor.ini"
    [[ $mode == inplace ]] && chmod 555 "$dir"
    start
    wait_started "$pid" || { echo "run $run: the program did not start" >&2; exit 1; }
    if [[ $mode == backup ]]; then
        cp "$work/other" "$dir/.other" && mv "$dir/.other" "$dir/qor.ini"
    fi
    kill -TERM "$pid"
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if cmp -s "$dir/qor.ini" "$work/old" || { [[ $mode == backup ]] && cmp -s "$dir/qor.ini" "$work/other"; }; then
        old=$((old + 1))
    elif cmp -s "$dir/qor.ini" "$work/new"; then
        new=$((new + 1))
    elif [[ $mode == inplace && $(journal_count) -gt 0 ]]; then
        # Cut while written in place: the next start puts the old file back.
        torn=$((torn + 1))
        start_and_close
        if ! cmp -s "$dir/qor.ini" "$work/new" || [[ $(journal_count) -gt 0 ]]; then
            bad=$((bad + 1))
            echo "run $run: the next start did not put qor.ini back" >&2
        fi
    else
        bad=$((bad + 1))
        echo "run $run: qor.ini is neither the old nor the new file" >&2
    fi
    for copy in "$dir"/qor.ini.*.bak; do
        [[ -e $copy ]] || continue
        copies=$((copies + 1))
        cmp -s "$copy" "$work/other" || { badcopies=$((badcopies + 1)); echo "run $run: $copy is not whole" >&2; }
    done
    count=$(find "$dir" -maxdepth 1 -name '.qor.ini.tmp*' | wc -l)
    [[ $count -gt 0 ]] && leftovers=$((leftovers + 1))
    [[ $count -gt $most ]] && most=$count
done
echo "mode: $mode, runs: $runs, castles: $castles"
echo "qor.ini afterwards: old $old, new $new, cut but put back at the next start $torn, lost $bad"
echo "copies of the other version: $copies, not whole $badcopies"
echo "runs that left temporary files: $leftovers (at most $most at a time)"

# One normal start and close.
start_and_close
remaining=$(find "$dir" -maxdepth 1 -name '.qor.ini.tmp*' | wc -l)
echo "after a normal start and close: temporary files $remaining, journals $(journal_count), files in the folder: $(ls -A "$dir" | tr '\n' ' ')"
cmp -s "$dir/qor.ini" "$work/new" && echo "qor.ini is the new file"
[[ $bad -eq 0 && $badcopies -eq 0 && $remaining -eq 0 && $(journal_count) -eq 0 ]]
