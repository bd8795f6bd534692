#!/usr/bin/env bash
# Installs what is missing, builds qor with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
