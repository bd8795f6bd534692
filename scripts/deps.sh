#!/usr/bin/env bash
# Installs, with apt-get, what building and running qor needs on Debian 12, and
# only what is missing.
# Usage: deps.sh [build|test|start|fuzz|bench|package|icons|format|windows|qt-windows|windows-package|at-time]...
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-dejavu-core fonts-crosextra-carlito)
declare -A extra=(
    [build]=""
    # The screen-reader test runs the program on a virtual display and reads it
    # through the accessibility bus (Debian's own python3 with pyatspi) and its
    # copies through the clipboard (xclip); the Orca run hears it through Orca,
    # whose speech goes to a log; the display that vanishes is tried with
    # Wayland's weston too.
    [test]="libgtest-dev locales locales-all groff-base xvfb xdotool xclip weston qt6-wayland dbus dbus-x11 at-spi2-core python3 python3-pyatspi orca speech-dispatcher espeak-ng"
    [start]="xvfb xauth imagemagick"
    [fuzz]="clang libclang-rt-14-dev"
    [bench]="libbenchmark-dev time xvfb xauth xdotool valgrind"
    [package]="dpkg-dev file binutils gzip lintian appstream desktop-file-utils"
    [icons]="librsvg2-bin imagemagick"
    # The formatting check of every C++ file (format-check.sh).
    [format]="clang-format"
    # The cross-build for Windows and its tests under Wine (test-windows.sh);
    # Wine's own fonts give its boxes and menus a sans-serif face as on Windows.
    [windows]="cmake ninja-build g++-mingw-w64-x86-64-posix wine64 fonts-wine googletest fonts-crosextra-carlito locales-all xvfb xauth xdotool xclip imagemagick"
    # The zip and the installer for Windows, the installer tried under Wine
    # (package-windows.sh).
    [windows-package]="cmake ninja-build g++-mingw-w64-x86-64-posix nsis zip fonts-crosextra-carlito wine64 fonts-wine locales-all xvfb xauth xdotool"
    # Qt for Windows from Debian's source (qt-windows.sh): the host's Qt and its tools
    # of the same version, the cross compiler, and what unpacks the source.
    [qt-windows]="cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils perl"
    # A clock set to another time for one command (at-time.sh).
    [at-time]="faketime tzdata util-linux"
)
# Sets that do without the native build's packages.
declare -A alone=([format]=1 [windows]=1 [qt-windows]=1 [windows-package]=1 [at-time]=1)

wanted=()
native=$(($# == 0))
for set in "$@"; do
    [[ -v "extra[$set]" ]] || { echo "deps.sh: unknown set '$set'" >&2; exit 2; }
    [[ -v "alone[$set]" ]] || native=1
    read -ra more <<<"${extra[$set]}"
    wanted+=("${more[@]}")
done
if ((native)); then wanted=("${build[@]}" "${wanted[@]}"); fi

missing=()
declare -A seen=()
for pkg in "${wanted[@]}"; do
    [[ -v "seen[$pkg]" ]] && continue
    seen[$pkg]=1
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
done

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# The locale tests read the date and number formats of these two locales, and
# check every installed one (locales-all).
if [[ " $* " == *" test "* ]]; then
    need_gen=0
    for loc in de_DE en_US; do
        if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
            as_root sed -i "s/^# *\(${loc}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
            need_gen=1
        fi
    done
    if ((need_gen)); then as_root locale-gen >/dev/null; fi
fi
