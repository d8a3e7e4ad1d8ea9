#!/usr/bin/env bash
# The real program opens the certificate push view: it connects by its command line,
# adds the "GDS Push View" through Document > Add... and shows the server's default
# group with its trusted, issuer and revocation lists; a picture of the form stays in
# the build tree.
# Usage: pushview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"

start_program "$title" "$program" "$url"
sleep 6
# Document > Add..., the type chosen by its name, Add.
click 137 10
click 146 34 2
xdotool type --delay 50 "GDS"
sleep 1
click 541 501 3
# The window as large as the screen and the log closed, so the group's lists get
# the room.
xdotool windowsize "$window" 1280 860
sleep 2
click 1271 635 2
xdotool mousemove 640 880
sleep 1

window_picture "$screenshot"
colours="$(convert "$screenshot" -format '%k' info:)"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
# The trusted certificates' first rows: icon and text, not the empty list's two shades.
rows="$(convert "$screenshot" -crop 120x36+145+540 +repage -format '%k' info:)"
[ "$rows" -gt 8 ] || { echo "the trusted list looks empty ($rows colours)" >&2; exit 1; }
echo "ok: the view shows the default group, picture in $screenshot ($colours colours)"
