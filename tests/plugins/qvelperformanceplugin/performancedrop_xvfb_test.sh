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
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"

start_program "$title" "$program" "$url"
wait_ready
add_document "Performance"
# The left docks widened by their splitter so that the tree's names show (where the
# handle goes: the tree's right part and the view's left edge), then Objects/Perf
# chosen by the keyboard and dragged by its name onto the list.
slide 74 420 330 420 280x60+60+390
click 70 371
keys Down
type_text "Perf"
y="$(selected_y 80 380 520)"
browsed='"nodeId":"ns=1;s=Perf.19","browseDirection":0'
before="$(lines "$browsed" "$servicelog")"
drag 80 "$y" 560 385
[ -z "${STEP_SHOT2:-}" ] || import -window root "$STEP_SHOT2"
wait_window "Recursively Add Nodes" "$pid"
wait_focus "$window"
xdotool key alt+y
wait_no_window "Recursively Add Nodes"
window="$(visible_window "$title")"
wait_lines 30 "$before" "$browsed" "$servicelog" || { echo "the folder's variables were not collected" >&2; exit 1; }
# The first rows of the node list, below its header: text where the list was empty.
dark() {
    convert "$1" -crop 600x30+225+370 +repage -colorspace gray -threshold 50% -negate \
        -format '%[fx:round(mean*w*h)]' info:
}
qv_rows_shown() { screen_picture "$qv_shots/rows.png"; [ "$(dark "$qv_shots/rows.png")" -gt 100 ]; }
wait_until 20 "rows in the node list" qv_rows_shown || true
settle
window_picture "$screenshot"
ink="$(dark "$screenshot")"
[ "$ink" -gt 100 ] || { echo "no rows in the node list ($ink dark pixels)" >&2; exit 1; }

# Read, 20 nodes, many cycles; Start; the server chosen in the project tree and removed.
reads='"name":"ReadRequest"'
click 238 158
tap 817 163
xdotool key ctrl+a type "20"
tap 810 199
xdotool key ctrl+a type "1000000"
before="$(lines "$reads" "$servicelog")"
click 786 282
wait_lines 20 "$((before + 10))" "$reads" "$servicelog" || { echo "the read test did not run" >&2; exit 1; }
[ -z "${STEP_SHOT3:-}" ] || import -window root "$STEP_SHOT3"
click 130 129
click 248 41
removed="$(dirname "$screenshot")/performancedrop_xvfb_removed.png"
qv_rows_gone() { screen_picture "$qv_shots/rows.png"; [ "$(dark "$qv_shots/rows.png")" -lt 20 ]; }
wait_until 20 "the node list to empty" qv_rows_gone || true
settle
window_picture "$removed"
left="$(dark "$removed")"
[ "$left" -lt 20 ] || { echo "the node list kept rows after the server went ($left dark pixels)" >&2; exit 1; }
echo "ok: Objects/Perf added recursively, $ink dark pixels in the list, picture in $screenshot;" \
    "server removed during a read test, list emptied, picture in $removed"
