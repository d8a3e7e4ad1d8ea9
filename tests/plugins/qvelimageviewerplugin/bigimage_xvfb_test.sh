#!/usr/bin/env bash
# The real program shows a test server of the script's own that sends a PNG of
# 16384 x 16384 pixels (1 GiB decoded, about 1 MB of bytes) ten times a second: an
# image viewer added through Document > Add... takes s=BigImage by drag and drop,
# refuses the picture, and the window keeps answering: the Document menu opens
# within a second while the frames come. Pictures of the window are kept.
# Usage: bigimage_xvfb_test.sh PROGRAM PICTUREDIR TESTPKI SERVERJS
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
pictures="$2"
testpki="$3"
serverjs="$4"
work="$(mktemp -d)"
node "$serverjs" --port 0 --parent-pid $$ --pki-dir "$work/pki" --big-image 16384 --service-log "$work/services" \
    --certificate "$testpki/server/server.pem" --private-key "$testpki/server/server.key" > "$work/server.log" 2>&1 &
server=$!
at_exit 'kill "$server" 2>/dev/null || true; rm -rf "$work"'
wait_until 30 "the test server to listen" grep -q '^READY ' "$work/server.log" || { cat "$work/server.log" >&2; exit 1; }
sed -n 's/^READY //p' "$work/server.log" | head -n 1 > "$work/url"
open_view_test "$1" "$pictures/bigimage.png" "$testpki" "$work/url"
servicelog="$work/services"
mkdir -p "$pictures"

start_program "$title" "$program" "$url"
wait_ready
# Document > Add..., "Image Viewer", Add; Objects/BigImage (second under Objects) dropped.
add_document "Image Viewer"
items="$(lines '"name":"CreateMonitoredItemsRequest".*BigImage' "$servicelog")"
# The frame rate the view shows changes as frames come.
moving_area 562x432+155+90
drag 98 409 430 250
wait_lines 20 "$items" '"name":"CreateMonitoredItemsRequest".*BigImage' "$servicelog"
# Frames that come are refused: the view counts them.
publishes="$(lines '"name":"PublishRequest"' "$servicelog")"
wait_lines 20 $(( publishes + 3 )) '"name":"PublishRequest"' "$servicelog"
window_picture "$pictures/bigimage.png"
# The Document menu, asked for while frames come, shows within a second.
before="$(convert "$pictures/bigimage.png" -crop 200x120+120+20 +repage -format '%#' info:)"
xdotool mousemove 137 10 click 1
opened=""
for _ in 1 2 3 4 5; do
    sleep 0.2
    import -window root "$pictures/bigimage_menu.png"
    now="$(convert "$pictures/bigimage_menu.png" -crop 200x120+120+20 +repage -format '%#' info:)"
    [ "$now" != "$before" ] && { opened=yes; break; }
done
xdotool key Escape
[ -n "$opened" ] || { echo "the Document menu did not open within a second" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: frames of 16384 x 16384 refused, the menu opened, pictures in $pictures"
