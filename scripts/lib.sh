# shellcheck shell=bash
# What several scripts share; source it from the project directory.

# The build directory of a configure preset in CMakePresets.json, relative to
# the project directory ("build-app" for "app").
preset_dir() {
    awk -F'"' -v want="$1" '
        $2 == "name" { name = $4 }
        $2 == "binaryDir" && name == want { sub(/^\$\{sourceDir\}\//, "", $4); print $4; found = 1; exit }
        END { if (!found) { print "no preset " want " in CMakePresets.json" > "/dev/stderr"; exit 1 } }
    ' CMakePresets.json
}

# Writes a qor.ini to standard output: $1 castles, then ten recent targets.
# Options after the count: "lf" ends the lines with LF instead of CR LF as the
# program writes them; "short" gives the castles short entries ("x:y:Burg:3:1")
# instead of a name with an umlaut and three levels.
settings_file() {
    local castles=$1 eol='\r\n' short=0 option
    shift
    for option in "$@"; do
        case $option in
            lf) eol='\n' ;;
            short) short=1 ;;
            *) echo "settings_file: unknown option '$option'" >&2; return 2 ;;
        esac
    done
    awk -v n="$castles" -v eol="$eol" -v short="$short" 'BEGIN {
        printf "[Burgen]" eol
        for (i = 1; i <= n; i++) {
            if (short) printf "%02d=%d:%d:Burg:3:1" eol, i, i % 1000, int(i / 1000)
            else printf "%02d=%d:%d:Burg %d S\374dwacht:3:10:1" eol, i, i % 1000, int(i / 1000), i
        }
        printf eol "[Recent]" eol
        for (i = 1; i <= 10; i++) printf "%02d=%d:%d" eol, i, 500 + i, 400 - i
    }'
}

# Wine for the Windows scripts: wine64 and its server, from Debian's wine64.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# The virtual screen of every run on a virtual display: width, height, depth.
screen=1280x800x24

# Runs a command on a virtual display of its own (Xvfb, at a free display
# number). The server does not reset when its last client leaves, so a program
# that connects just then is not turned away.
virtual_display() {
    xvfb-run -a -s "-noreset -screen 0 $screen" "$@"
}

# Runs the calling script again on a virtual display, unless this is that run
# already, and ends with its status. Usage: on_virtual_display "$0" "$@"
on_virtual_display() {
    if [[ -z ${QOR_ON_VIRTUAL_DISPLAY:-} ]]; then
        export QOR_ON_VIRTUAL_DISPLAY=1
        virtual_display bash "$@"
        exit
    fi
}

# A fresh 64-bit Wine prefix in folder $1, quiet, without its downloads of
# Mono and Gecko and without menu entries or file associations in the user's
# home, with Qt's own choice of platform and the locale $2 (default
# de_DE.UTF-8, a German Windows; "" keeps the caller's); made and settled
# before it returns. Wine's own fonts (Debian's fonts-wine, which deps.sh
# installs for the Windows steps) give boxes and menus a sans-serif face as on
# Windows. The folder and Wine's server go at exit.
fresh_wine() {
    local locale=${2-de_DE.UTF-8}
    export WINEPREFIX=$1/prefix WINEDEBUG=-all WINEARCH=win64
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [[ -n $locale ]]; then export LC_ALL=$locale; fi
    unset QT_QPA_PLATFORM
    # shellcheck disable=SC2064  # the folder is fixed now
    trap "'$wineserver' -k 2>/dev/null || true; rm -rf '$1'" EXIT
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
}

# How often the waits below look, in seconds; the benchmarks look more often.
poll_interval=0.05

# Runs a command until it succeeds, for at most $1 seconds. A status of 1 means
# "not yet"; any other failure ends the wait at once with that status. Fails
# with 1 when the time is up.
poll() {
    local end=$((SECONDS + $1)) status
    shift
    while :; do
        "$@" && return 0
        status=$?
        ((status == 1)) || return "$status"
        ((SECONDS < end)) || return 1
        sleep "$poll_interval"
    done
}

# Waits until a window whose title matches the regular expression $1 is shown
# on this display and prints its id. Gives up after $3 seconds (default 60),
# or with status 2 as soon as process $2 (if given) has ended.
wait_for_window() {
    poll "${3:-60}" window_shown "$1" "${2:-}"
}
window_shown() {
    local window
    if [[ -n $2 ]] && ! kill -0 "$2" 2>/dev/null; then return 2; fi
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [[ -n $window ]] || return 1
    echo "$window"
}

# Gives window $1 the keyboard and waits until it has it (at most 20 seconds).
focus_window() {
    poll 20 window_focused "$1"
}
window_focused() {
    xdotool windowfocus "$1" 2>/dev/null || return 1
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}

# The processes named $1 that run in this script's Wine prefix (not those of
# another prefix on the same machine), one id a line.
wine_processes() {
    local pid
    for pid in $(pgrep -x "$1" || true); do
        if grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null; then
            echo "$pid"
        fi
    done
}

# Waits until no process named $1 runs in this Wine prefix any more, for at
# most $2 seconds (default 30).
wait_until_ended() {
    poll "${2:-30}" none_running "$1"
}
none_running() {
    [[ -z $(wine_processes "$1") ]]
}
