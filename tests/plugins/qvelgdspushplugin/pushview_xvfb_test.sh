#!/usr/bin/env bash
# The real program opens the certificate push view: it connects by its command line,
# adds the "GDS Push View" through Document > Add... and shows the server's default
# group with its trusted, issuer and revocation lists; a picture of the form stays in
# the build tree.
# Usage: pushview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"

start_program "$title" "$program" "$url"
wait_ready
add_document "GDS"
# The window as large as the screen and the log closed, so the group's lists get
# the room.
xdotool windowsize "$window" 1280 860
resized() { xdotool getwindowgeometry "$window" | grep -q 'Geometry: 1280x860'; }
wait_until 10 "the window to take the screen's size" resized
settle
click 1271 635
# The trusted certificates' first rows: icon and text, not the empty list's two shades.
trusted_rows() { colours "$1" 120x36+145+540; }
listed() { screen_picture "$qv_shots/list.png" 120x36+145+540; [ "$(colours "$qv_shots/list.png")" -gt 8 ]; }
xdotool mousemove 640 880
wait_until 20 "rows in the trusted list" listed || true
mouse_away 640 880

window_picture "$screenshot"
colours="$(colours "$screenshot")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
rows="$(trusted_rows "$screenshot")"
[ "$rows" -gt 8 ] || { echo "the trusted list looks empty ($rows colours)" >&2; exit 1; }
echo "ok: the view shows the default group, picture in $screenshot ($colours colours)"
