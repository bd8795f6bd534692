#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, static, size-optimised) from
# Debian's own source package of qtbase, once, and prints its install prefix as
# its only line of output; progress and the times go to standard error. A
# second run with the same version and flags finds the install and returns at
# once.
#
# Only what qor and its tests use is built: QtCore, QtGui, QtWidgets, QtTest,
# the windows, offscreen and minimal platform plugins and the windowsvista
# style. The system's apt sources stay untouched: the source is fetched through
# an apt configuration of this script's own (the deb-src line and a state
# folder in the build folder), and checked against the hashes below.
#
# Environment:
#   QOR_QT_WINDOWS        install prefix (default /var/cache/qor/qt-6.4.2-mingw-w64,
#                         or ~/.cache/qor/... when /var/cache is not writable)
#   QOR_QT_WINDOWS_BUILD  build folder (default: a folder beside the prefix)
set -euo pipefail
cd "$(dirname "$0")/.."

version=6.4.2
debian_version=6.4.2+dfsg-10
declare -A sha256=(
    [qt6-base_6.4.2+dfsg-10.dsc]=1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
    [qt6-base_6.4.2+dfsg.orig.tar.xz]=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
    [qt6-base_6.4.2+dfsg-10.debian.tar.xz]=d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c
)

default_root=/var/cache/qor
if ! { mkdir -p "$default_root" && [[ -w $default_root ]]; } 2>/dev/null; then
    default_root=${XDG_CACHE_HOME:-$HOME/.cache}/qor
fi
prefix=${QOR_QT_WINDOWS:-$default_root/qt-$version-mingw-w64}
work=${QOR_QT_WINDOWS_BUILD:-$prefix.build}
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# Everything that decides what the install holds. Host tools come from
# Debian's Qt of the same version; the third-party libraries are the bundled
# ones, so the program needs no DLL beside it.
flags=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DFEATURE_optimize_size=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    # Bundled third-party code.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF
    # Modules qor does not use.
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
    -DINPUT_opengl=no
    # The source has no wintab.h; qor takes no tablet input.
    -DFEATURE_tabletevent=OFF
    # Parts of the modules qor does not use.
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_pdf=OFF
    -DFEATURE_movie=OFF -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_mimetype=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
    -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF
    -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_mdiarea=OFF
    -DFEATURE_dockwidget=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_splashscreen=OFF
    -DFEATURE_wizard=OFF -DFEATURE_filedialog=OFF -DFEATURE_fscompleter=OFF
    -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_progressdialog=OFF
    -DFEATURE_errormessage=OFF -DFEATURE_undoview=OFF
    -DFEATURE_columnview=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF
    -DFEATURE_toolbox=OFF -DFEATURE_textbrowser=OFF -DFEATURE_tablewidget=OFF
    -DFEATURE_treewidget=OFF -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_commandlinkbutton=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_filesystemmodel=OFF
)
# What the install holds besides Qt: the notices of the code linked into
# programs (see the end of this script). Changing that changes this.
layout="notices-1"
key="qtbase $debian_version $layout $(basename "$toolchain") $(sha256sum "$toolchain" | cut -c1-16) ${flags[*]}"

# One build at a time: a second run waits for the first and then finds it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ -f $prefix/qor-build-key && $(cat "$prefix/qor-build-key") == "$key" ]]; then
    echo "$prefix"
    exit 0
fi

# The licence texts of Qt and of the third-party code that a static program
# takes in, for the notices shipped beside it.
copy_notices() {
    local from=$1 to=$2 third=$1/src/3rdparty
    mkdir -p "$to"
    cp "$from/LICENSES/LGPL-3.0-only.txt" "$from/LICENSES/GPL-3.0-only.txt" "$to/"
    cp "$third/zlib/LICENSE" "$to/zlib.txt"
    cp "$third/libpng/LICENSE" "$to/libpng.txt"
    cp "$third/freetype/docs/FTL.TXT" "$to/freetype.txt"
    cp "$third/harfbuzz-ng/COPYING" "$to/harfbuzz.txt"
    cat "$third/pcre2/LICENCE" "$third/pcre2/LICENCE-SLJIT" >"$to/pcre2.txt"
    cp "$third/double-conversion/LICENSE" "$to/double-conversion.txt"
    cp "$third/tinycbor/LICENSE" "$to/tinycbor.txt"
    cp "$third/easing/LICENSE" "$to/easing.txt"
    cp "$third/rfc6234/LICENSE" "$to/rfc6234.txt"
    cp "$third/icc/LICENSE.txt" "$to/icc-srgb.txt"
    cp "$from/src/corelib/tools/LICENSE.siphash" "$to/siphash.txt"
    cp "$from/src/gui/text/AGLFN_LICENSE.txt" "$to/aglfn.txt"
}

bash scripts/deps.sh qt-windows >&2

start=$SECONDS
mkdir -p "$work"
src=$work/qtbase-$debian_version
if [[ ! -f $src/.qor-extracted ]]; then
    echo "== Qt $version source (Debian $debian_version)" >&2
    apt_dir=$work/apt
    rm -rf "$apt_dir" "$src"
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial}
    # The first Debian archive of the host's apt sources, as a deb-src line.
    mirror=$( { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
                    /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
             sed -nE 's/^(URIs:|deb( \[[^]]*\])?) +([^ ]+).*/\3/p' |
             grep -v security | head -1)
    mirror=${mirror:-http://deb.debian.org/debian}
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror%/} bookworm main" \
        >"$apt_dir/sources.list"
    apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
              -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
              -o APT::Sandbox::User=root -qq)
    apt-get "${apt_opts[@]}" update
    (cd "$work" && apt-get "${apt_opts[@]}" source --download-only "qt6-base=$debian_version")
    for file in "${!sha256[@]}"; do
        echo "${sha256[$file]}  $work/$file" | sha256sum --check --quiet
    done
    dpkg-source --no-check -x "$work/qt6-base_$debian_version.dsc" "$src" >/dev/null
    touch "$src/.qor-extracted"
fi

echo "== Qt $version for Windows: configure" >&2
build=$work/build
rm -rf "$build" "$prefix"
# ccache, where there is one, makes a build with other flags cheaper; it does
# not change what is built.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DQT_USE_CCACHE=ON); fi
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" "${launcher[@]}" >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
echo "configured in $((SECONDS - start)) s" >&2
echo "== Qt $version for Windows: build" >&2
cmake --build "$build" -- -k 0 >"$work/build.log" 2>&1 ||
    { grep -B5 -A20 -m3 'FAILED' "$work/build.log" >&2; exit 1; }
cmake --install "$build" >/dev/null
copy_notices "$src" "$prefix/share/qor-notices"
echo "$key" >"$prefix/qor-build-key"
echo "built in $((SECONDS - start)) s" >&2
echo "$prefix"
