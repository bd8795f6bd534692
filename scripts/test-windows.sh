#!/usr/bin/env bash
# Cross-builds the plain layers (runtime/, calc/, places/) with their tests for
# 64-bit Windows with MinGW-w64 and runs every test program under wine64,
# headless, in a Wine prefix of its own that is removed afterwards. Installs
# what is missing with deps.sh. GoogleTest is built for Windows from Debian's
# sources once and kept in the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows

build=build-windows
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

gtest=$PWD/$build/googletest
if [[ ! -f $gtest/install/lib/cmake/GTest/GTestConfig.cmake ]]; then
    echo "== GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -DCMAKE_INSTALL_PREFIX="$gtest/install" "${launcher[@]}" >/dev/null
    cmake --build "$gtest/build" >/dev/null
    cmake --install "$gtest/build" >/dev/null
fi

tests=(runtime_tests calc_tests places_tests)

echo "== build"
cmake -S . -B "$build/qor" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_GUI=OFF -DBUILD_TESTING=ON \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build "$build/qor" --target "${tests[@]}"

# Wine without a display, without its downloads of Mono and Gecko, quiet.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
workdir=$(mktemp -d)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$workdir"
}
trap cleanup EXIT
"$wine" wineboot --init >/dev/null 2>&1

failed=()
for test in "${tests[@]}"; do
    exe=$(find "$PWD/$build/qor" -name "$test.exe" -print -quit)
    echo "== $test (wine64)"
    # From an empty folder, so nothing a test writes lands in the tree.
    if ! (cd "$workdir" && "$wine" "$exe" --gtest_brief=1); then failed+=("$test"); fi
done
if ((${#failed[@]})); then
    echo "Failed under Wine: ${failed[*]}" >&2
    exit 1
fi
