#!/usr/bin/env bash
# Cross-builds qor and every test for 64-bit Windows with MinGW-w64 and runs
# them under wine64: the plain layers' GoogleTest programs, the window's Qt
# Test programs on Qt's offscreen platform, then the real qor.exe on a virtual
# display (scripts/wine-window.sh). Installs what is missing with deps.sh and
# builds Qt for Windows once (scripts/qt-windows.sh). GoogleTest is built for
# Windows from Debian's sources once and kept in the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows
qt=$(bash scripts/qt-windows.sh | tail -1)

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

echo "== build"
cmake -S . -B "$build/qor" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build "$build/qor"

# Wine without a display, without its downloads of Mono and Gecko, quiet.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
workdir=$(mktemp -d)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$workdir"
}
trap cleanup EXIT
(unset DISPLAY WAYLAND_DISPLAY && "$wine" wineboot --init >/dev/null 2>&1)

# GoogleTest programs print their summary; Qt Test programs run on the
# offscreen platform and print only failures and their totals. The monkey
# takes fewer actions than on Linux: Wine is slower, not different.
failed=()
while read -r exe; do
    name=$(basename "$exe" .exe)
    echo "== $name (wine64)"
    args=()
    case $name in
        runtime_qt_tests | ui_*) args=(-silent) ;;
        *) args=(--gtest_brief=1) ;;
    esac
    # From an empty folder, so nothing a test writes lands in the tree.
    if ! (cd "$workdir" && unset DISPLAY WAYLAND_DISPLAY &&
          QT_QPA_PLATFORM=offscreen QOR_MONKEY_ACTIONS=1000 "$wine" "$exe" "${args[@]}"); then
        failed+=("$name")
    fi
done < <(find "$PWD/$build/qor" -name '*_tests.exe' | LC_ALL=C sort)

echo "== the real window (wine64 on a virtual display)"
if ! bash scripts/wine-window.sh "$PWD/$build/qor/app/qor.exe"; then failed+=(wine-window); fi

if ((${#failed[@]})); then
    echo "Failed under Wine: ${failed[*]}" >&2
    exit 1
fi
echo "Every test passed under Wine."
