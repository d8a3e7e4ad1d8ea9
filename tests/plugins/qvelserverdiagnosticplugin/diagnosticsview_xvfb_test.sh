#!/usr/bin/env bash
# The real program shows a server's diagnostics: it connects by its command line,
# adds a "Server Diagnostics View" through Document > Add..., opens the "Server
# Information" tab and keeps a picture of its window. The view's own subscription
# (100 ms) with the two count items must reach the server.
# Usage: diagnosticsview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
. "$(dirname "$0")/diagnostics_xvfb.sh"
open_view_test "$@"
servicelog="$5"

before="$(grep -c '"requestedPublishingInterval":100,' "$servicelog" || true)"
start_program "$title" "$program" "$url"
sleep 6


add_diagnostics_view
# "Server Information" with its five pages.
click 436 146 2
xdotool mousemove 700 450
sleep 1

window_picture "$screenshot"
grep -q '"requestedPublishingInterval":100,"requestedLifetimeCount":12000,"requestedMaxKeepAliveCount":50,' \
    "$servicelog" || { echo "no diagnostic subscription of 100 ms / 12000 / 50" >&2; exit 1; }
after="$(grep -c '"requestedPublishingInterval":100,' "$servicelog" || true)"
[ "$after" -gt "$before" ] || { echo "the view made no subscription" >&2; exit 1; }
# The last grep reads to the end: with -q it would leave the writer a broken pipe, a
# failure to pipefail.
grep '"name":"CreateMonitoredItemsRequest"' "$servicelog" | grep '"nodeId":"ns=0;i=2277"' \
    | grep '"nodeId":"ns=0;i=2285"' >/dev/null || { echo "the count items were not monitored" >&2; exit 1; }
colours="$(convert "$screenshot" -format '%k' info:)"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
echo "ok: diagnostics view shown and subscribed, picture in $screenshot"
