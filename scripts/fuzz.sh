#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each of them for
# the given number of seconds (default 20), starting from the seed corpus in
# fuzz/corpus/. New inputs go to the corpus/ folder of the build directory,
# never into the repository. Without targets named, every target of
# fuzz/CMakeLists.txt runs. Usage: fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bash scripts/deps.sh fuzz
source scripts/lib.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build=$(preset_dir fuzz)
targets=("$@")
if ((${#targets[@]} == 0)); then mapfile -t targets <"$build/fuzz/targets.txt"; fi
for target in "${targets[@]}"; do
    work=$build/corpus/$target
    mkdir -p "$work" "$build/crashes/$target"
    echo "== $target for ${seconds}s"
    log=$build/$target.log
    status=0
    ./"$build"/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
        "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|property)|^==[0-9]+==ERROR' "$log" || true
    if ((status != 0)); then
        tail -n 40 "$log" >&2
        echo "$target failed (exit $status); failing inputs: $build/crashes/$target/" >&2
        exit 1
    fi
done
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each without a finding"
