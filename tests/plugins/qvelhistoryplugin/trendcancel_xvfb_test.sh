#!/usr/bin/env bash
# The real program reads a node whose history never ends (every answer carries a
# continuation point) with no call limit, and the user clicks Update, which reads
# "Cancel" meanwhile: the click must reach the running read, which releases its
# continuation point and stops, so the server sees no further reads. The program
# opens a project of the test's own: one connected server and a trend view with
# s=Demo.EndlessHistory. A picture of the window is kept.
# Usage: trendcancel_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"
printf 'HistoryPlugin.MaxHistoryNextCalls=0\nHistoryPlugin.NumValuesPerNode=2000\n' >> "$config/quenvale.ini"

project="$home/endless.uap"
cat > "$project" <<EOF
[Servers]
1\\Name=Endless
1\\DisplayName=Endless
1\\ServerUrl=$url
1\\MessageSecurityMode=1
1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None
1\\Connected=true
1\\ProjectServerId=1

[Documents]
Trend\\DocumentType=History Trend View
Trend\\DocumentSettings\\Items\\1\\0\\DisplayName=EndlessHistory
Trend\\DocumentSettings\\Items\\1\\0\\NodeId="ns=1;s=Demo.EndlessHistory"
Trend\\DocumentSettings\\Items\\1\\0\\Color=blue
Trend\\DocumentSettings\\Items\\1\\0\\Stepped=false
Trend\\DocumentSettings\\SingleUpdate=true
EOF

reads='"name":"HistoryReadRequest"'
released() { grep -E "$reads" "$servicelog" | tail -n 1 | grep -c '"releaseContinuationPoints":true' || true; }
last_released() { [ "$(released)" -eq 1 ]; }

before="$(lines "$reads" "$servicelog")"
start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - endless" "$program" "$project"
wait_ready
tap 503 280           # Update: the read starts and goes on
wait_lines 20 $((before + 2)) "$reads" "$servicelog" || true
during="$(lines "$reads" "$servicelog")"
window_picture "$screenshot"
[ "$during" -gt $((before + 2)) ] || { echo "the read did not start ($before, then $during reads)" >&2; exit 1; }
tap 503 280           # the same button, now Cancel
# The cancelled read releases its continuation point with its last request.
wait_until 20 "a read that releases its continuation point" last_released || true
stopped="$(lines "$reads" "$servicelog")"
# A read that went on would send its next request within a round trip (milliseconds):
# a second shows none.
sleep 1
after="$(lines "$reads" "$servicelog")"
settle
window_picture "$screenshot"
[ "$after" -eq "$stopped" ] || { echo "the read went on after Cancel ($stopped, then $after reads)" >&2; exit 1; }
[ "$(released)" -eq 1 ] || { echo "the last read did not release its continuation point" >&2; exit 1; }
# The values read before the cancel are plotted: the item's blue curve.
plot="$(dirname "$screenshot")/trendcancel_xvfb_plot.png"
convert "$screenshot" -crop 520x160+170+358 +repage "$plot"
blue="$(colour_pixels "$plot" 'rgb(0,0,255)')"
[ "$blue" -gt 20 ] || { echo "no blue curve in the plot ($blue pixels)" >&2; exit 1; }
echo "ok: $((stopped - before)) reads until Cancel, none after it, $blue blue pixels, picture in $screenshot"
