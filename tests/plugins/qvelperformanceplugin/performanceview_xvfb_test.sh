#!/usr/bin/env bash
# The real program runs a short performance test: it connects by its command line,
# adds a "Performance View" through Document > Add..., puts two counters of the test
# server into its node list through "Add custom node...", runs Read and Create /
# Delete Monitored Items over 1 and 2 nodes with 20 cycles, folds the set-up away and
# keeps a picture of its window with the cumulative plot. The picture must have the
# window's size, the plot area must show lines, and its legend the three actions' colours.
# Usage: performanceview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"
shots="$(dirname "$screenshot")"

creates='"name":"CreateMonitoredItemsRequest"'
start_program "$title" "$program" "$url"
wait_ready
add_document "Performance"
# Two counters through "Add custom node..." of the node list's menu.
add_counter() {
    xdotool mousemove 440 385 click 3
    wait_window_type POPUP_MENU
    xdotool key Down Down Return
    wait_window "Add Custom Node" "$pid"
    local dialog="$window"
    wait_focus "$dialog"
    settle
    xdotool mousemove 505 432 click --repeat 2 1 key ctrl+a type 1
    tap 583 432
    wait_window_type COMBO
    xdotool type S
    xdotool key Return
    wait_no_window_type COMBO
    tap 698 432
    xdotool key ctrl+a
    xdotool type --delay 30 "Counters.$1"
    tap 643 464
    wait_no_window "Add Custom Node"
    window="$main"
    settle
}
main="$window"
add_counter 0
add_counter 1
# Read and Create / Delete Monitored Items over 1 and 2 nodes, 20 cycles each.
click 113 158
click 252 158
tap 690 163
xdotool key ctrl+a type "1,2"
tap 685 199
xdotool key ctrl+a type "20"
before="$(lines "$creates" "$servicelog")"
deletes="$(lines '"name":"DeleteSubscriptionsRequest"' "$servicelog")"
click 661 282
wait_lines 60 $(( before + 39 )) "$creates" "$servicelog" || { echo "the test made too few creates of monitored items" >&2; exit 1; }
wait_lines 30 "$deletes" '"name":"DeleteSubscriptionsRequest"' "$servicelog" \
    || { echo "the subscription was not deleted" >&2; exit 1; }
# The results: the set-up and node pages folded away.
click 785 111
click 785 140
mouse_away 450 250

window_picture "$screenshot"
after="$(lines "$creates" "$servicelog")"
[ "$((after - before))" -eq 40 ] || { echo "$((after - before)) creates of monitored items, not 40" >&2; exit 1; }
# The cumulative plot's canvas, below the tab bar and above the legend, shows lines.
# Whether the Read line shows there too depends on the measured times: where the
# other lines run over it (a slow call stretches the scale until they all lie on the
# axis), its blue is drawn over. The legend below, paged into view, shows every line
# of the plot in its action's colour whatever the times.
plot="$shots/performanceview_xvfb_plot.png"
convert "$screenshot" -crop 600x225+170+238 +repage "$plot"
colours="$(colours "$plot")"
[ "$colours" -gt 5 ] || { echo "a flat plot area ($colours colours)" >&2; exit 1; }
blue="$(colour_pixels "$plot" 'rgb(0,0,255)')"
click 803 490
mouse_away 450 250
legend="$shots/performanceview_xvfb_legend.png"
window_picture "$legend"
convert "$legend" -crop 600x30+170+410 +repage "$legend"
for colour in 'rgb(0,0,255)' 'rgb(32,178,170)' 'rgb(148,0,211)'; do
    [ "$(colour_pixels "$legend" "$colour")" -gt 40 ] || { echo "no $colour line in the plot's legend" >&2; exit 1; }
done
echo "ok: test run and plotted, $colours colours and $blue blue pixels in the plot area, Read, Create and Delete in the legend, picture in $screenshot"
