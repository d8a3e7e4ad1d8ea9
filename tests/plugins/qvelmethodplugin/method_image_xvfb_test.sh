#!/usr/bin/env bash
# The real program calls a method and shows a live image of the test server: it
# connects by its command line, opens Call... on Methods/Multiply, calls it with 6
# and 7 (the result line turns green and the server sees the Call), then adds an
# image viewer through Document > Add... and drops Images/Live on it. Two pictures
# half a second apart must show the image in two shades, since it changes ten times
# a second.
# Usage: method_image_xvfb_test.sh PROGRAM PICTUREDIR TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
pictures="$2"
servicelog="$5"
mkdir -p "$pictures"

count() { lines "\"name\":\"$1\"" "$servicelog"; }
calls="$(count CallRequest)"
items="$(count CreateMonitoredItemsRequest)"

start_program "$title" "$program" "$url"
main="$window"
wait_ready

# Share of the picture in one colour, in thousandths.
share() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*1000)]' info:
}

# Objects/Methods opened, Multiply selected, Call... from its context menu.
click 31 466
click 110 504
xdotool click 3
wait_window_type POPUP_MENU
settle
tap 136 541
wait_window "Call Multiply on Methods" "$pid"
dialog="$window"
wait_focus "$dialog"
settle
# The two inputs and Call, by their place in the dialog.
xdotool mousemove --window "$dialog" 137 98 click 1 type 6
xdotool mousemove --window "$dialog" 137 129 click 1 type 7
xdotool mousemove --window "$dialog" 248 295 click 1
green_line() {
    window_import "$dialog" "$pictures/method_dialog.png" || return 1
    green="$(share "$pictures/method_dialog.png" 'rgb(0,255,0)')"
    [ "$green" -gt 10 ]
}
green=0
wait_until 20 "the green result line" green_line || true
[ "$green" -gt 10 ] || { echo "no green result line ($green/1000)" >&2; exit 1; }
[ "$(count CallRequest)" -gt "$calls" ] || { echo "no Call reached the server" >&2; exit 1; }
xdotool mousemove --window "$dialog" 334 295 click 1
wait_no_window 'Call Multiply on Methods'
window="$main"

# Document > Add..., "Image Viewer", Add; Objects/Images opened, Live dropped.
# Opening Methods scrolled the tree, so Images stands in its first row.
add_document "Image Viewer"
click 31 352
# The view's frames and their rate change ten times a second.
moving_area 562x432+155+90
drag 98 409 430 250
wait_lines 20 "$items" '"name":"CreateMonitoredItemsRequest"' "$servicelog" \
    || { echo "no monitored item created" >&2; exit 1; }
grep '"name":"CreateMonitoredItemsRequest"' "$servicelog" | tail -n 1 | grep -q 'ns=1;s=Images.Live' ||
    { echo "the monitored item is not Images.Live" >&2; exit 1; }
# The main window stands in the screen's top left corner, so its points are the screen's.
pixel() { convert "$1" -format '%[pixel:p{435,276}]' info:; }
# The image shows once its first frame came: the viewer's point leaves the empty
# view's colour.
import -window root "$pictures/image_viewer_empty.png"
empty="$(pixel "$pictures/image_viewer_empty.png")"
shown() { import -window root "$pictures/image_viewer.png"; [ "$(pixel "$pictures/image_viewer.png")" != "$empty" ]; }
wait_until 20 "the first frame of the image" shown || true
import -window root "$pictures/image_viewer.png"
first="$(pixel "$pictures/image_viewer.png")"
# It changes ten times a second: a later picture shows another shade.
changed() { import -window root "$pictures/image_viewer_later.png"; [ "$(pixel "$pictures/image_viewer_later.png")" != "$first" ]; }
wait_until 5 "the image to change" changed || true
second="$(pixel "$pictures/image_viewer_later.png")"
[ "$first" != "$second" ] || { echo "the image did not change ($first)" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: Multiply called, image shown as $first then $second, pictures in $pictures"
