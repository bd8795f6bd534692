#!/usr/bin/env bash
# Checks that every C++ source and header of the project is formatted as
# .clang-format says: prints each place that differs and fails. `clang-format
# -i <file>` formats a file so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh format
mapfile -d '' sources < <(find . \( -path './build*' -o -path ./.git \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
((${#sources[@]})) || { echo "format-check: no C++ sources found" >&2; exit 1; }
clang-format --dry-run -Werror "${sources[@]}"
echo "format-check: ${#sources[@]} files formatted as .clang-format says"
