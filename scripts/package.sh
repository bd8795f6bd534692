#!/usr/bin/env bash
# Builds qor for release and makes a Debian package of it in build-release/
# (the build directory of the preset "release"):
# qor_*.deb with the stripped program, qor-dbgsym_*.ddeb with its debug
# information. Then checks them: lintian must report no error and no warning,
# the desktop entry and the AppStream metadata must validate.
# Install it with: sudo apt-get install ./build-release/qor_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
source scripts/lib.sh
build=$(preset_dir release)

# Debian's hardened compiler and linker flags, with debug information for the
# debug package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset release -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build --preset release
rm -f "$build"/qor_*.deb "$build"/qor-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/qor_*.deb)
ddeb=$(echo "$build"/qor-dbgsym_*.ddeb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPack 3.25 writes the debug package's md5sums with build paths instead of
# package paths, and gives it no documentation. Rebuild it as Debian's own
# debug packages are: right sums, and its doc directory a link to qor's.
dpkg-deb -R "$ddeb" "$work/dbgsym"
mkdir -p "$work/dbgsym/usr/share/doc"
ln -s qor "$work/dbgsym/usr/share/doc/qor-dbgsym"
chmod 644 "$work"/dbgsym/usr/lib/debug/.build-id/*/*.debug
(cd "$work/dbgsym" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2 >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/dbgsym" "$ddeb" >/dev/null

echo "== lintian"
lintian --fail-on error,warning --display-info --pedantic "$deb" "$ddeb"
echo "== desktop-file-validate, appstreamcli"
desktop-file-validate packaging/qor.desktop
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate-tree --no-net "$work/root"
echo "Packages: $deb $ddeb"
