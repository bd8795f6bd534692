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
cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-app --target qor
program=$PWD/build-app/app/qor

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
fi

shot=$PWD/build-app/qor-screenshot.png
echo "No display found: starting qor on a virtual display."
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" & pid=$!
    sleep 4
    import -window root "$2"
    echo "Screenshot of the window: $2"
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
