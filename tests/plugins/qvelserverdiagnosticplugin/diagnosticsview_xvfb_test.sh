#!/usr/bin/env bash
# The real program shows a server's diagnostics: it connects by its command line,
# adds a "Server Diagnostics View" through Document > Add..., opens the "Server
# Information" tab and keeps a picture of its window. The view's own subscription
# (100 ms) with the two count items must reach the server.
# Usage: diagnosticsview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"
counted='"name":"CreateMonitoredItemsRequest".*"nodeId":"ns=0;i=2277".*"nodeId":"ns=0;i=2285"'

before="$(lines '"requestedPublishingInterval":100,' "$servicelog")"
items="$(lines "$counted" "$servicelog")"
start_program "$title" "$program" "$url"
wait_ready
add_document "Server Diag"
# "Server Information" with its five pages.
click 436 146
wait_lines 20 "$before" '"requestedPublishingInterval":100,' "$servicelog" \
    || { echo "the view made no subscription" >&2; exit 1; }
grep -q '"requestedPublishingInterval":100,"requestedLifetimeCount":12000,"requestedMaxKeepAliveCount":50,' \
    "$servicelog" || { echo "no diagnostic subscription of 100 ms / 12000 / 50" >&2; exit 1; }
wait_lines 20 "$items" "$counted" "$servicelog" || { echo "the count items were not monitored" >&2; exit 1; }
mouse_away 700 450

window_picture "$screenshot"
colours="$(colours "$screenshot")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
echo "ok: diagnostics view shown and subscribed, picture in $screenshot"
