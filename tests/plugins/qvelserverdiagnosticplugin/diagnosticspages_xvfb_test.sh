#!/usr/bin/env bash
# The real program shows a server's diagnostics pages: it connects by its command
# line, adds a "Server Diagnostics View" through Document > Add..., keeps a picture
# of the "Endpoints" tab with the discovery results, then opens "Session
# Diagnostics", selects the first session and keeps a picture of its details.
# Usage: diagnosticspages_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24"); the sessions picture goes
#        next to SCREENSHOT with "-sessions" before its extension.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"
sessions="${screenshot%.png}-sessions.png"

finds="$(lines '"name":"FindServersRequest"' "$servicelog")"
start_program "$title" "$program" "$url"
wait_ready
add_document "Server Diag"
# "Endpoints", the first application row chosen: its description below.
click 317 146
wait_lines 20 "$finds" '"name":"FindServersRequest"' "$servicelog" || { echo "the view asked no FindServers" >&2; exit 1; }
click 400 200
mouse_away 700 450
window_picture "$screenshot"

# "Session Diagnostics", the first session chosen: the two detail trees resolve
# their fields, 43 and 9 paths.
translates='"name":"TranslateBrowsePathsToNodeIdsRequest".*"SessionSecurityDiagnostics"'
before="$(lines "$translates" "$servicelog")"
click 545 146
click 400 200
wait_lines 20 "$before" "$translates" "$servicelog" || { echo "no session details were resolved" >&2; exit 1; }
mouse_away 700 450
window_picture "$sessions"
for picture in "$screenshot" "$sessions"; do
    colours="$(colours "$picture")"
    [ "$colours" -gt 50 ] || { echo "a flat picture $picture ($colours colours)" >&2; exit 1; }
done
echo "ok: endpoints and session details shown, pictures in $screenshot and $sessions"
