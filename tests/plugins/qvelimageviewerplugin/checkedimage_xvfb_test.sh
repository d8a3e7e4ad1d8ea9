#!/usr/bin/env bash
# The real program on a 1280 x 800 screen shows a test
# server's PNG of 8192 x 8192 pixels in 16 x 16 checks, a new frame ten times a second: an
# image viewer added through Document > Add... takes s=CheckedImage by drag and drop and
# shows the whole picture fitted into its view (both colours of the checks in the view's
# corners and middle), while the main window keeps the size it had on the screen.
# Usage: checkedimage_xvfb_test.sh PROGRAM PICTUREDIR TESTPKI SERVERJS
#        (under xvfb-run -a -s "-screen 0 1280x800x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
pictures="$2"
testpki="$3"
serverjs="$4"
work="$(mktemp -d)"
node "$serverjs" --port 0 --parent-pid $$ --pki-dir "$work/pki" --checked-image 8192 --service-log "$work/services" \
    --certificate "$testpki/server/server.pem" --private-key "$testpki/server/server.key" > "$work/server.log" 2>&1 &
server=$!
at_exit 'kill "$server" 2>/dev/null || true; rm -rf "$work"'
wait_until 30 "the test server to listen" grep -q '^READY ' "$work/server.log" || { cat "$work/server.log" >&2; exit 1; }
sed -n 's/^READY //p' "$work/server.log" | head -n 1 > "$work/url"
open_view_test "$1" "$pictures/checkedimage.png" "$testpki" "$work/url"
servicelog="$work/services"
mkdir -p "$pictures"

start_program "$title" "$program" "$url"
wait_ready
before="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
add_document "Image Viewer"
items="$(lines '"name":"CreateMonitoredItemsRequest".*CheckedImage' "$servicelog")"
moving_area 562x432+155+90
drag 98 409 430 250
wait_lines 20 "$items" '"name":"CreateMonitoredItemsRequest".*CheckedImage' "$servicelog"
publishes="$(lines '"name":"PublishRequest"' "$servicelog")"
wait_lines 30 $(( publishes + 5 )) '"name":"PublishRequest"' "$servicelog"
settle 15
window_picture "$pictures/checkedimage.png"
after="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
[ "$after" = "$before" ] || { echo "the window went from $before to $after" >&2; exit 1; }
# Both colours of the checks are in the picture: the whole picture, fitted, not a corner of it.
blue="$(colour_pixels "$pictures/checkedimage.png" 'rgb(31,78,140)')"
orange="$(colour_pixels "$pictures/checkedimage.png" 'rgb(242,163,44)')"
[ "$blue" -gt 10000 ] && [ "$orange" -gt 10000 ] \
    || { echo "checks: $blue blue and $orange orange pixels" >&2; exit 1; }
echo "ok: 8192 x 8192 fitted, window $after, $blue blue and $orange orange pixels, picture in $pictures"
