#!/usr/bin/env bash
# The real program takes a whole folder into a performance view: it connects by its
# command line, adds a "Performance View" through Document > Add..., drags the test
# server's Objects/Perf folder from the address space onto the node list and answers
# "Yes" to "Recursively Add Nodes". The program must still run, the collection must
# have browsed the folder's last variable, the node list must show rows of text, and
# the picture of the window is kept. Then a long Read test over the 20 variables
# runs, and the server is removed during it: the program must still run, with the
# node list emptied.
# Usage: performancedrop_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
servicelog="$5"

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
# The left docks widened by their splitter so that the tree's names show, then
# Objects/Perf chosen by the keyboard and dragged by its name onto the list.
drag 74 420 330 420
click 70 371
xdotool key Down
xdotool type --delay 80 "Perf"
sleep 1
y="$(selected_y 80 380 520)"
browsed() { grep -c '"nodeId":"ns=1;s=Perf.19","browseDirection":0' "$servicelog" || true; }
before="$(browsed)"
drag 80 "$y" 560 385
[ -z "${STEP_SHOT2:-}" ] || import -window root "$STEP_SHOT2"
xdotool key alt+y
sleep 3
window_picture "$screenshot"
[ "$(browsed)" -gt "$before" ] || { echo "the folder's variables were not collected" >&2; exit 1; }
# The first rows of the node list, below its header: text where the list was empty.
ink="$(convert "$screenshot" -crop 600x30+225+370 +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$ink" -gt 100 ] || { echo "no rows in the node list ($ink dark pixels)" >&2; exit 1; }

# Read, 20 nodes, many cycles; Start; the server chosen in the project tree and removed.
reads() { grep -c '"name":"ReadRequest"' "$servicelog" || true; }
click 238 158 0.5
xdotool mousemove 817 163 click 1 key ctrl+a type "20"
xdotool mousemove 810 199 click 1 key ctrl+a type "1000000"
sleep 0.5
before="$(reads)"
click 786 282 3
[ "$(reads)" -gt "$((before + 10))" ] || { echo "the read test did not run" >&2; exit 1; }
[ -z "${STEP_SHOT3:-}" ] || import -window root "$STEP_SHOT3"
click 130 129 0.5
click 248 41 4
removed="$(dirname "$screenshot")/performancedrop_xvfb_removed.png"
window_picture "$removed"
left="$(convert "$removed" -crop 600x30+225+370 +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$left" -lt 20 ] || { echo "the node list kept rows after the server went ($left dark pixels)" >&2; exit 1; }
echo "ok: Objects/Perf added recursively, $ink dark pixels in the list, picture in $screenshot;" \
    "server removed during a read test, list emptied, picture in $removed"
