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

# Runs the calling script again on a virtual display of 1280x800, unless this
# is that run already. Usage: on_virtual_display "$0" "$@"
on_virtual_display() {
    if [[ -z ${QOR_ON_VIRTUAL_DISPLAY:-} ]]; then
        export QOR_ON_VIRTUAL_DISPLAY=1
        exec xvfb-run -a -s "-noreset -screen 0 1280x800x24" bash "$@"
    fi
}

# A fresh 64-bit Wine prefix in folder $1, quiet and without its downloads of
# Mono and Gecko, with a German locale and Qt's own choice of platform; made
# and settled before it returns. The folder and Wine's server go at exit.
fresh_wine() {
    export WINEPREFIX=$1/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
    export LC_ALL=de_DE.UTF-8
    unset QT_QPA_PLATFORM
    # shellcheck disable=SC2064  # the folder is fixed now
    trap "'$wineserver' -k 2>/dev/null || true; rm -rf '$1'" EXIT
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
}
