#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each of them for
# the given number of seconds (default 20), starting from the seed corpus in
# fuzz/corpus/. New inputs go to build-fuzz/corpus/, never into the repository.
# Usage: fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bash scripts/deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQOR_FUZZ=ON -DQOR_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(fuzz_read_whole_number fuzz_read_decimal fuzz_decimal_text fuzz_read_datetime
             fuzz_split_castle_entry fuzz_settings_file)
fi
for target in "${targets[@]}"; do
    work=build-fuzz/corpus/$target
    mkdir -p "$work" "build-fuzz/crashes/$target"
    echo "== $target for ${seconds}s"
    log=build-fuzz/$target.log
    status=0
    ./build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target/" \
        "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|property)|^==[0-9]+==ERROR' "$log" || true
    if ((status != 0)); then
        tail -n 40 "$log" >&2
        echo "$target failed (exit $status); failing inputs: build-fuzz/crashes/$target/" >&2
        exit 1
    fi
done
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each without a finding"
