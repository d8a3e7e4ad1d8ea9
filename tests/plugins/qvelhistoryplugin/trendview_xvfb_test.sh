#!/usr/bin/env bash
# The real program plots two history items of the test server: it connects by its
# command line, adds a trend view through Document > Add..., takes two historizing
# nodes from the address space by drag and drop, reads with Update and keeps a
# picture of its window. The picture must have the window's size and show the first
# item's blue curve in place of the demonstration curves.
# Usage: trendview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
servicelog="$5"

# The server's values lie a minute or two back; a zone in which it is about noon
# puts them inside the view's default range of 08:00 to 20:00 today.
hour=$((10#$(date -u +%H)))
offset=$((hour - 12))
export TZ="QVZ${offset}"

before="$(grep -c '"name":"HistoryReadRequest"' "$servicelog" || true)"
start_program "$title" "$program" "$url"
sleep 6

# Document > Add..., "History Trend View", Add.
click 137 10
click 160 34 2
click 500 209
click 405 335
click 541 501 3
# Objects/Demo opened and scrolled to the history nodes.
click 31 402 2
xdotool mousemove 120 450
for _ in 1 2 3 4 5 6; do xdotool click 5; sleep 0.1; done
sleep 1
drag 87 368 250 220   # Demo.History
drag 100 436 250 220  # Demo.HistoryStepped
click 503 280 3       # Update
xdotool mousemove 450 390
sleep 1

window_picture "$screenshot"
after="$(grep -c '"name":"HistoryReadRequest"' "$servicelog" || true)"
[ "$after" -gt "$before" ] || { echo "no HistoryRead reached the server" >&2; exit 1; }
# The plot area below the tab bar (whose tab icons are blue swatches too): the
# demonstration curves are gone after a read, blue is the first item's colour.
plot="$(dirname "$screenshot")/trendview_xvfb_plot.png"
convert "$screenshot" -crop 520x160+170+358 +repage "$plot"
blue="$(convert "$plot" -fill black +opaque 'rgb(0,0,255)' -fill white -opaque 'rgb(0,0,255)' \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$blue" -gt 20 ] || { echo "no blue curve in the plot ($blue pixels)" >&2; exit 1; }
red="$(convert "$plot" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$red" -eq 0 ] || { echo "the red demonstration curve is still drawn ($red pixels)" >&2; exit 1; }
colours="$(convert "$plot" -format '%k' info:)"
[ "$colours" -gt 20 ] || { echo "a flat plot area ($colours colours)" >&2; exit 1; }
echo "ok: two items plotted, $blue blue pixels and $colours colours in the plot area, picture in $screenshot"
