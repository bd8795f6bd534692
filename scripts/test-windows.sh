#!/usr/bin/env bash
# Cross-builds qor and every test for 64-bit Windows with MinGW-w64 and runs
# them under wine64: the plain layers' GoogleTest programs, the window's Qt
# Test programs on Qt's offscreen platform, the legibility measurements once
# more on Windows' own platform, then the real qor.exe on a virtual display
# (scripts/wine-window.sh). Installs what is missing with deps.sh and
# builds Qt for Windows once (scripts/qt-windows.sh). GoogleTest is built for
# Windows from Debian's sources once and kept in the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh
tests=$(preset_dir windows)

if [[ -z ${QOR_ON_VIRTUAL_DISPLAY:-} ]]; then
    bash scripts/deps.sh windows
    QOR_QT_WINDOWS=$(bash scripts/qt-windows.sh | tail -1)
    export QOR_QT_WINDOWS

    toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

    gtest=$PWD/build-windows/googletest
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
fi

# Qt programs need a display for Wine's own windows even on Qt's offscreen
# platform, so the tests run on a virtual one, in a Wine prefix of their own
# with the caller's locale.
on_virtual_display "$0" "$@"
work=$(mktemp -d)
fresh_wine "$work" ""

# Every test program runs from an empty folder, so nothing a test writes lands
# in the tree. GoogleTest programs print their summary; Qt Test programs write
# their log to a file (a Windows program without a console writes nothing to
# the terminal), of which the failures and totals are shown. The monkey takes
# fewer actions than on Linux: Wine is slower, not different.
run=$work/run
mkdir -p "$run"
failed=()
while read -r exe; do
    name=$(basename "$exe" .exe)
    echo "== $name (wine64)"
    status=0
    case $name in
        runtime_qt_* | ui_*)
            log=$run/$name.log
            (cd "$run" && QT_QPA_PLATFORM=offscreen QOR_MONKEY_ACTIONS=1000 \
                "$wine" "$exe" -o "Z:${log//\//\\},txt" >/dev/null 2>&1) || status=$?
            grep -E '^(FAIL|XPASS|QFATAL)|^   Loc:|^Totals' "$log" 2>/dev/null || echo "no log"
            ;;
        *)
            (cd "$run" && "$wine" "$exe" --gtest_brief=1) || status=$?
            ;;
    esac
    if ((status != 0)); then failed+=("$name"); fi
done < <(find "$PWD/$tests" -name '*_tests.exe' | LC_ALL=C sort)

# The window's legibility once more on Windows' own platform, in the style and
# palette qor.exe shows on Windows (the runs above draw in Qt's own style).
# It must have measured Windows' own style, not a stand-in.
name=ui_legibility_tests
exe=$PWD/$tests/ui/tests/$name.exe
echo "== $name on Windows' own platform (wine64)"
log=$run/$name-windows.log
status=0
(cd "$run" && QOR_LEGIBILITY_PLATFORM=windows \
    "$wine" "$exe" -o "Z:${log//\//\\},txt" >/dev/null 2>&1) || status=$?
grep -E '^(FAIL|XPASS|QFATAL)|^   Loc:|^Totals|style: ' "$log" 2>/dev/null || echo "no log"
grep -q 'style: windowsvista' "$log" 2>/dev/null || status=1
if ((status != 0)); then failed+=("$name (Windows' own platform)"); fi
"$wineserver" -k 2>/dev/null || true

echo "== the real window (wine64 on a virtual display of its own)"
status=0
env -u QOR_ON_VIRTUAL_DISPLAY bash scripts/wine-window.sh "$PWD/$tests/app/qor.exe" || status=1

if ((${#failed[@]})); then echo "Failed under Wine: ${failed[*]}" >&2; fi
if ((${#failed[@]} || status != 0)); then
    echo "test-windows.sh: failures above" >&2
    exit 1
fi
echo "Every test passed under Wine."
