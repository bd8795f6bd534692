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
    ./build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target/" \
        "$work" "fuzz/corpus/$target" 2>&1 | grep -E '^(stat::|#[0-9]+ +DONE|==|SUMMARY|property)' || true
    # grep hides the progress lines; the fuzzer's own status decides.
    if ls "build-fuzz/crashes/$target"/* >/dev/null 2>&1; then
        echo "$target: a failing input was saved in build-fuzz/crashes/$target/" >&2
        exit 1
    fi
done
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each without a finding"
