#!/usr/bin/env bash
# Runs a command as if the machine's clock had been set to a local time in a
# time zone, going on from there: to try that no test or script depends on the
# date, e.g. on 29 February or across a change to summer time.
#   at-time.sh 'YYYY-MM-DD hh:mm:ss' ZONE command [argument...]
#   at-time.sh '2027-03-28 01:59:30' Europe/Berlin bash scripts/test-windows.sh
# The clock is libfaketime's (Debian's faketime), which also reaches Wine and
# the Windows programs under it. The zone is the machine's own (/etc/localtime),
# replaced in a mount namespace of the command's own, so nothing else on the
# machine sees it; no TZ variable, which Windows programs under Wine would read
# as a zone of their own C library's making. Needs root for the namespace.
# For an hour that the change to winter time repeats, name the zone's
# abbreviation in the time ('2027-10-31 02:30:00 CEST').
set -euo pipefail
if (($# < 3)); then
    echo "usage: at-time.sh 'YYYY-MM-DD hh:mm:ss' ZONE command [argument...]" >&2
    exit 2
fi
when=$1 zone=$2
shift 2
[[ -f /usr/share/zoneinfo/$zone ]] || { echo "at-time.sh: no time zone '$zone'" >&2; exit 2; }
bash "$(dirname "$0")/deps.sh" at-time
exec env -u TZ unshare --mount --propagation private -- bash -c '
    set -euo pipefail
    mount --bind "/usr/share/zoneinfo/$1" /etc/localtime
    when=$2
    shift 2
    exec faketime "$when" "$@"
' _ "$zone" "$when" "$@"
