#!/usr/bin/env bash
# The real program runs a short performance test: it connects by its command line,
# adds a "Performance View" through Document > Add..., puts two counters of the test
# server into its node list through "Add custom node...", runs Read and Create /
# Delete Monitored Items over 1 and 2 nodes with 20 cycles, folds the set-up away and
# keeps a picture of its window with the cumulative plot. The picture must have the
# window's size, and the plot area must show the Read line's blue among other colours.
# Usage: performanceview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
servicelog="$5"
shots="$(dirname "$screenshot")"

start_program "$title" "$program" "$url"
sleep 6
# Document > Add..., the type chosen by its name in the open list, Add.
click 137 10
click 160 34 2
click 500 209
xdotool type --delay 50 "Performance"
sleep 0.5
xdotool key Return
sleep 1
click 541 501 3
# Two counters through "Add custom node..." of the node list's menu.
add_counter() {
    xdotool mousemove 440 385 click 3
    sleep 1
    xdotool key Down Down Return
    sleep 2
    xdotool mousemove 505 432 click --repeat 2 1 key ctrl+a type 1
    click 583 432
    xdotool type S
    xdotool key Return
    sleep 0.5
    xdotool mousemove 698 432 click 1 key ctrl+a
    xdotool type --delay 30 "Counters.$1"
    click 643 464 2
}
add_counter 0
add_counter 1
# Read and Create / Delete Monitored Items over 1 and 2 nodes, 20 cycles each.
click 113 158 0.3
click 252 158 0.3
xdotool mousemove 690 163 click 1 key ctrl+a type "1,2"
xdotool mousemove 685 199 click 1 key ctrl+a type "20"
sleep 0.5
before="$(grep -c '"name":"CreateMonitoredItemsRequest"' "$servicelog" || true)"
click 661 282 5
# The results: the set-up and node pages folded away.
click 785 111 1
click 785 140 1
xdotool mousemove 450 250
sleep 1

window_picture "$screenshot"
after="$(grep -c '"name":"CreateMonitoredItemsRequest"' "$servicelog" || true)"
[ "$((after - before))" -eq 40 ] || { echo "$((after - before)) creates of monitored items, not 40" >&2; exit 1; }
grep -q '"name":"DeleteSubscriptionsRequest"' "$servicelog" || { echo "the subscription was not deleted" >&2; exit 1; }
# The cumulative plot's canvas, below the tab bar and above the legend.
plot="$shots/performanceview_xvfb_plot.png"
convert "$screenshot" -crop 600x225+170+238 +repage "$plot"
blue="$(convert "$plot" -fill black +opaque 'rgb(0,0,255)' -fill white -opaque 'rgb(0,0,255)' \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$blue" -gt 20 ] || { echo "no blue Read line in the plot ($blue pixels)" >&2; exit 1; }
colours="$(convert "$plot" -format '%k' info:)"
[ "$colours" -gt 5 ] || { echo "a flat plot area ($colours colours)" >&2; exit 1; }
echo "ok: test run and plotted, $blue blue pixels and $colours colours in the plot area, picture in $screenshot"
