#!/usr/bin/env bash
# The real program plots two history items of the test server: it connects by its
# command line, adds a trend view through Document > Add..., takes two historizing
# nodes from the address space by drag and drop, reads with Update and keeps a
# picture of its window. The picture must have the window's size and show the first
# item's blue curve in place of the demonstration curves.
# Usage: trendview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"

# The server's values lie a minute or two back; a zone in which it is about noon
# puts them inside the view's default range of 08:00 to 20:00 today.
hour=$((10#$(date -u +%H)))
offset=$((hour - 12))
export TZ="QVZ${offset}"

reads='"name":"HistoryReadRequest"'
before="$(lines "$reads" "$servicelog")"
start_program "$title" "$program" "$url"
wait_ready

add_document "History Trend View"
# Objects/Demo opened and scrolled to the history nodes.
click 31 402
xdotool mousemove 120 450
mark_screen
for _ in 1 2 3 4 5 6; do xdotool click 5; done
wait_change
drag 87 368 250 220   # Demo.History
drag 100 436 250 220  # Demo.HistoryStepped
click 503 280         # Update
wait_lines 20 "$before" "$reads" "$servicelog" || { echo "no HistoryRead reached the server" >&2; exit 1; }
# The plot area below the tab bar (whose tab icons are blue swatches too): the
# demonstration curves are gone after a read, blue is the first item's colour.
plot="$(dirname "$screenshot")/trendview_xvfb_plot.png"
plotted() { screen_picture "$plot" 520x160+170+358; [ "$(colour_pixels "$plot" 'rgb(0,0,255)')" -gt 20 ]; }
xdotool mousemove 450 390
wait_until 20 "the blue curve" plotted || true
mouse_away 450 390

window_picture "$screenshot"
convert "$screenshot" -crop 520x160+170+358 +repage "$plot"
blue="$(colour_pixels "$plot" 'rgb(0,0,255)')"
[ "$blue" -gt 20 ] || { echo "no blue curve in the plot ($blue pixels)" >&2; exit 1; }
red="$(colour_pixels "$plot" 'rgb(255,0,0)')"
[ "$red" -eq 0 ] || { echo "the red demonstration curve is still drawn ($red pixels)" >&2; exit 1; }
colours="$(colours "$plot")"
[ "$colours" -gt 20 ] || { echo "a flat plot area ($colours colours)" >&2; exit 1; }
echo "ok: two items plotted, $blue blue pixels and $colours colours in the plot area, picture in $screenshot"
