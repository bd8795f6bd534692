#!/usr/bin/env bash
# Builds qor for release and makes a Debian package of it in build-release/.
# Install it with: sudo apt-get install ./build-release/qor_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release
(cd build-release && cpack -G DEB)
