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
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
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

reads() { grep -c '"name":"HistoryReadRequest"' "$servicelog" || true; }
released() { grep '"name":"HistoryReadRequest"' "$servicelog" | tail -n 1 | grep -c '"releaseContinuationPoints":true' || true; }

before="$(reads)"
start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - endless" "$program" "$project"
sleep 6
click 503 280 3       # Update: the read starts and goes on
during="$(reads)"
window_picture "$screenshot"
[ "$during" -gt $((before + 2)) ] || { echo "the read did not start ($before, then $during reads)" >&2; exit 1; }
click 503 280 2       # the same button, now Cancel
stopped="$(reads)"
sleep 2
after="$(reads)"
window_picture "$screenshot"
[ "$after" -eq "$stopped" ] || { echo "the read went on after Cancel ($stopped, then $after reads)" >&2; exit 1; }
[ "$(released)" -eq 1 ] || { echo "the last read did not release its continuation point" >&2; exit 1; }
# The values read before the cancel are plotted: the item's blue curve.
plot="$(dirname "$screenshot")/trendcancel_xvfb_plot.png"
convert "$screenshot" -crop 520x160+170+358 +repage "$plot"
blue="$(convert "$plot" -fill black +opaque 'rgb(0,0,255)' -fill white -opaque 'rgb(0,0,255)' \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$blue" -gt 20 ] || { echo "no blue curve in the plot ($blue pixels)" >&2; exit 1; }
echo "ok: $((stopped - before)) reads until Cancel, none after it, $blue blue pixels, picture in $screenshot"
