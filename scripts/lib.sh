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
