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
program="$1"
pictures="$2"
testpki="$3"
url="$(sed 's/127\.0\.0\.1/localhost/' "$4")"
servicelog="$5"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject\\*"

home="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        # A program that outlives its test would hold the test's output open.
        for _ in $(seq 1 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
seed_profile "$home" "$testpki"
mkdir -p "$pictures"

count() { grep -c "\"name\":\"$1\"" "$servicelog" || true; }
calls="$(count CallRequest)"
items="$(count CreateMonitoredItemsRequest)"

"$program" "$url" &
pid=$!
wait_window "$title" "$pid"
sleep 6

# Share of the picture in one colour, in thousandths.
share() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*1000)]' info:
}

# Objects/Methods opened, Multiply selected, Call... from its context menu.
click 31 466 2
click 110 504 2
xdotool click 3
sleep 1
click 136 541 3
wait_window "Call Multiply on Methods" "$pid"
dialog="$window"
# The two inputs and Call, by their place in the dialog.
xdotool mousemove --window "$dialog" 137 98 click 1 type 6
xdotool mousemove --window "$dialog" 137 129 click 1 type 7
xdotool mousemove --window "$dialog" 248 295 click 1
green=0
for _ in $(seq 1 50); do
    sleep 0.2
    import -window "$dialog" "$pictures/method_dialog.png" || continue
    green="$(share "$pictures/method_dialog.png" 'rgb(0,255,0)')"
    [ "$green" -gt 10 ] && break
done
[ "$green" -gt 10 ] || { echo "no green result line ($green/1000)" >&2; exit 1; }
[ "$(count CallRequest)" -gt "$calls" ] || { echo "no Call reached the server" >&2; exit 1; }
xdotool mousemove --window "$dialog" 334 295 click 1
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Call Multiply on Methods$' >/dev/null 2>&1 || break
    sleep 0.2
done
sleep 1

# Document > Add..., "Image Viewer", Add; Objects/Images opened, Live dropped.
# Opening Methods scrolled the tree, so Images stands in its first row.
click 137 10
click 146 34 2
click 500 209
click 390 360
click 541 501 3
click 31 352 2
drag 98 409 430 250
for _ in $(seq 1 50); do
    [ "$(count CreateMonitoredItemsRequest)" -gt "$items" ] && break
    sleep 0.2
done
[ "$(count CreateMonitoredItemsRequest)" -gt "$items" ] || { echo "no monitored item created" >&2; exit 1; }
sleep 2
grep '"name":"CreateMonitoredItemsRequest"' "$servicelog" | tail -n 1 | grep -q 'ns=1;s=Images.Live' ||
    { echo "the monitored item is not Images.Live" >&2; exit 1; }
# The main window stands in the screen's top left corner, so its points are the screen's.
import -window root "$pictures/image_viewer.png"
sleep 0.5
import -window root "$pictures/image_viewer_later.png"
first="$(convert "$pictures/image_viewer.png" -format '%[pixel:p{435,276}]' info:)"
second="$(convert "$pictures/image_viewer_later.png" -format '%[pixel:p{435,276}]' info:)"
[ "$first" != "$second" ] || { echo "the image did not change ($first)" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: Multiply called, image shown as $first then $second, pictures in $pictures"
