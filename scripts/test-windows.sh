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
QOR_QT_WINDOWS=$(bash scripts/qt-windows.sh | tail -1)
export QOR_QT_WINDOWS
source scripts/lib.sh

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
cmake --preset windows -DGTest_DIR="$gtest/install/lib/cmake/GTest" "${launcher[@]}" >/dev/null
cmake --build --preset windows
tests=$(preset_dir windows)

# Wine in a prefix of its own, without its downloads of Mono and Gecko, quiet.
# Qt programs need a display for Wine's own windows even on Qt's offscreen
# platform, so everything runs on a virtual one.
export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
workdir=$(mktemp -d)
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$workdir"
}
trap cleanup EXIT

cat >"$workdir/run.sh" <<'RUN'
# Runs every test program under wine64 from an empty folder, so nothing a test
# writes lands in the tree. GoogleTest programs print their summary; Qt Test
# programs write their log to a file (a Windows program without a console
# writes nothing to the terminal), of which the failures and totals are shown.
# The monkey takes fewer actions than on Linux: Wine is slower, not different.
wine=/usr/lib/wine/wine64
"$wine" wineboot --init >/dev/null 2>&1
failed=()
cd "$1"
while read -r exe; do
    name=$(basename "$exe" .exe)
    echo "== $name (wine64)"
    case $name in
        runtime_qt_* | ui_*)
            log=$PWD/$name.log
            QT_QPA_PLATFORM=offscreen QOR_MONKEY_ACTIONS=1000 \
                "$wine" "$exe" -o "Z:${log//\//\\},txt" >/dev/null 2>&1
            status=$?
            grep -E '^(FAIL|XPASS|QFATAL)|^   Loc:|^Totals' "$log" 2>/dev/null || echo "no log"
            ;;
        *)
            "$wine" "$exe" --gtest_brief=1
            status=$?
            ;;
    esac
    if ((status != 0)); then failed+=("$name"); fi
done < <(find "$2" -name '*_tests.exe' | LC_ALL=C sort)
if ((${#failed[@]})); then
    echo "Failed under Wine: ${failed[*]}" >&2
    exit 1
fi
RUN
status=0
xvfb-run -a -s "-screen 0 1280x800x24" bash "$workdir/run.sh" "$workdir" "$PWD/$tests" || status=1
/usr/lib/wine/wineserver -k 2>/dev/null || true

echo "== the real window (wine64 on a virtual display)"
bash scripts/wine-window.sh "$PWD/$tests/app/qor.exe" || status=1

if ((status != 0)); then
    echo "test-windows.sh: failures above" >&2
    exit 1
fi
echo "Every test passed under Wine."
