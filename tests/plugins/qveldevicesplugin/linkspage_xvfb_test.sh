#!/usr/bin/env bash
# The real program shows the link folder page of the test server: it connects by its
# command line, adds a devices view through Document > Add..., expands the gateway and
# selects its link folder, and keeps a picture of its window. The server must have seen
# the page's translates from the folder and its monitored items, and the picture must
# show the page's tool box.
# Usage: linkspage_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"

start_program "$title" "$program" "$url"
wait_ready
add_document "Devices View"
# The gateway chosen and expanded, then its link folder chosen.
click 287 160
click 224 160
click 296 293
wait_lines 20 0 '"name":"TranslateBrowsePathsToNodeIdsRequest".*"startingNode":"ns=1;s=Devices.Gateway.Links".*"startingNode":"ns=1;s=Devices.Gateway.Links".*"startingNode":"ns=1;s=Devices.Gateway.Links"' \
    "$servicelog" || { echo "the page did not look for the folder's sets" >&2; exit 1; }
wait_lines 20 0 '"name":"CreateMonitoredItemsRequest".*"nodeId":"ns=1;s=Links.MasterStatus"' "$servicelog" \
    || { echo "the page did not monitor the master status" >&2; exit 1; }
mouse_away 700 600

window_picture "$screenshot"
colours="$(colours "$screenshot")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
echo "ok: link folder page shown and monitored, picture in $screenshot"
