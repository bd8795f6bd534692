#!/usr/bin/env bash
# Figures, never a pass or fail:
#  1. start of qor to its first shown window, and peak memory, against the least
#     Qt Widgets program with a window of the same size and two tab pages and
#     against the program's own window alone (Unit1.ui), measured alternately
#     in one run on one virtual display; the same starts in instructions;
#  2. start-up and shut-down of qor with 0, 1,000, 10,000 and 100,000 castles,
#     and with a qor.ini of about 200 MB;
#  3. the plain-layer benchmarks (one calculation, load + save of many castles);
#  4. repainting lists that hold very long entries.
# Usage: bench.sh [rounds]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
bash scripts/deps.sh bench
source scripts/lib.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
build=$(preset_dir bench)
virtual_display bash scripts/bench_window.sh "$rounds"
virtual_display bash scripts/bench_instructions.sh

echo "== Plain layers"
./"$build"/bench/bench_plain --benchmark_min_time=0.2

echo "== Lists with very long entries (offscreen)"
QT_QPA_PLATFORM=offscreen ./"$build"/bench/bench_lists 2>/dev/null
QT_QPA_PLATFORM=offscreen ./"$build"/bench/bench_plan_window 2>/dev/null
