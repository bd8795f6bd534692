#!/usr/bin/env bash
# Installs what is missing, builds qor and starts it. Without a display it runs
# on a virtual one (Xvfb), saves a screenshot of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    bash scripts/deps.sh
else
    bash scripts/deps.sh start
fi
source scripts/lib.sh
cmake --preset app >/dev/null
cmake --build --preset app
build=$PWD/$(preset_dir app)
program=$build/app/qor

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
fi

shot=$build/qor-screenshot.png
echo "No display found: starting qor on a virtual display."
unset QT_QPA_PLATFORM
virtual_display bash -c '
    "$1" & pid=$!
    sleep 4
    import -window root "$2"
    echo "Screenshot of the window: $2"
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
