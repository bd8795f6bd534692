#!/usr/bin/env bash
# Builds qor.exe for 64-bit Windows and what users download:
#   build-windows/qor-<version>-windows-x86_64.zip  (runs from any folder)
#   build-windows/qor-<version>-setup.exe           (per-user installer)
# Builds Qt for Windows first if it is not there yet (qt-windows.sh), and
# tries the installer under Wine (wine-installer.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows-package
QOR_QT_WINDOWS=$(bash scripts/qt-windows.sh | tail -1)
export QOR_QT_WINDOWS
qt=$QOR_QT_WINDOWS
source scripts/lib.sh

version=$(sed -n 's/^project(qor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$PWD/build-windows
build=$PWD/$(preset_dir windows-release)
stage=$out/stage/qor-$version

echo "== qor.exe"
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release

echo "== stage"
rm -rf "$out/stage"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/qor.exe" "$build/app/qor.exe"
# Windows editors want CR LF.
crlf() { sed 's/\r*$/\r/' "$@"; }
crlf LICENSE >"$stage/LICENSE.txt"
crlf packaging/windows/LIESMICH.txt >"$stage/LIESMICH.txt"
{
    echo "qor $version for Windows contains, besides its own code (GPL-3.0-or-later,"
    echo "LICENSE.txt), the following, linked into qor.exe:"
    echo
    echo "- Qt $(basename "$qt" | sed 's/^qt-\([0-9.]*\).*/\1/') (QtCore, QtGui, QtWidgets and the Windows platform plugin),"
    echo "  under the GNU Lesser General Public License 3 (below). qor is free software"
    echo "  under the GPL, so its whole source is available; the Qt source used is"
    echo "  Debian's package qt6-base (bookworm), built by scripts/qt-windows.sh."
    echo "- The font Carlito (SIL Open Font License 1.1), the window's font."
    echo "- The runtime of the MinGW-w64 compiler (GCC runtime library exception,"
    echo "  mingw-w64 runtime and winpthreads licences)."
    echo "- Third-party code inside Qt: zlib, libpng, FreeType, HarfBuzz, PCRE2,"
    echo "  double-conversion, TinyCBOR, the easing equations, the SHA-384/512 code"
    echo "  of RFC 6234, the sRGB colour profile, SipHash, the Adobe Glyph List."
    for file in "$qt"/share/qor-notices/*.txt; do
        printf '\n\n==== %s ====\n\n' "$(basename "$file" .txt)"
        cat "$file"
    done
    printf '\n\n==== Carlito ====\n\n'
    cat /usr/share/doc/fonts-crosextra-carlito/copyright
    printf '\n\n==== MinGW-w64 runtime and winpthreads ====\n\n'
    cat /usr/share/doc/mingw-w64-x86-64-dev/copyright
    printf '\n\n==== GCC runtime (libstdc++, libgcc) ====\n\n'
    cat /usr/share/doc/gcc-mingw-w64-base/copyright
} | crlf >"$stage/NOTICES.txt"

echo "== zip"
zip=$out/qor-$version-windows-x86_64.zip
rm -f "$zip"
# The same bytes on every build: fixed time stamps, names in order, no extra
# attributes.
(cd "$out/stage" && find "qor-$version" -exec touch -h -d "2000-01-01 00:00:00 UTC" {} + &&
    find "qor-$version" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$zip" -@)

echo "== installer"
setup=$out/qor-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$PWD/ui/icons/qor.ico" -DOUTFILE="$setup" \
    packaging/windows/qor.nsi

ls -l "$zip" "$setup"

echo "== the installer under Wine"
bash scripts/wine-installer.sh "$setup"
