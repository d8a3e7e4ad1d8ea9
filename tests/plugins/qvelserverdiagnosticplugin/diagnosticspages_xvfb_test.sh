#!/usr/bin/env bash
# The real program shows a server's diagnostics pages: it connects by its command
# line, adds a "Server Diagnostics View" through Document > Add..., keeps a picture
# of the "Endpoints" tab with the discovery results, then opens "Session
# Diagnostics", selects the first session and keeps a picture of its details.
# Usage: diagnosticspages_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24"); the sessions picture goes
#        next to SCREENSHOT with "-sessions" before its extension.
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
. "$(dirname "$0")/diagnostics_xvfb.sh"
open_view_test "$@"
servicelog="$5"
sessions="${screenshot%.png}-sessions.png"

finds="$(grep -c '"name":"FindServersRequest"' "$servicelog" || true)"
start_program "$title" "$program" "$url"
sleep 6

add_diagnostics_view
# "Endpoints", the first application row chosen: its description below.
click 317 146 2
click 400 200 2
xdotool mousemove 700 450
sleep 1
window_picture "$screenshot"
[ "$(grep -c '"name":"FindServersRequest"' "$servicelog" || true)" -gt "$finds" ] \
    || { echo "the view asked no FindServers" >&2; exit 1; }

# "Session Diagnostics", the first session chosen.
before="$(grep -c '"name":"TranslateBrowsePathsToNodeIdsRequest"' "$servicelog" || true)"
click 545 146 2
click 400 200 3
xdotool mousemove 700 450
sleep 1
window_picture "$sessions"
# The two detail trees resolved their fields, 43 and 9 paths.
# The last grep reads to the end: with -q it would leave the writer a broken pipe, a
# failure to pipefail.
tail -n +"$((before + 1))" <(grep '"name":"TranslateBrowsePathsToNodeIdsRequest"' "$servicelog") \
    | grep '"SessionSecurityDiagnostics"' >/dev/null || { echo "no session details were resolved" >&2; exit 1; }
for picture in "$screenshot" "$sessions"; do
    colours="$(convert "$picture" -format '%k' info:)"
    [ "$colours" -gt 50 ] || { echo "a flat picture $picture ($colours colours)" >&2; exit 1; }
done
echo "ok: endpoints and session details shown, pictures in $screenshot and $sessions"
