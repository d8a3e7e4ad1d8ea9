#!/usr/bin/env bash
# The real program shows events and the active alarm of the test server: it connects
# by its command line, adds an event view through Document > Add..., takes the Server
# object from the address space by drag and drop, and keeps a picture of its window
# once the server has raised message events and activated its alarm. The picture
# must have the window's size, the event list must show rows, and the alarm list a
# red row.
# Usage: eventview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG NODEMODULES
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
rawurl="$(cat "$4")"
servicelog="$5"
export NODE_PATH="$6"

items() { grep -c '"name":"CreateMonitoredItemsRequest"' "$servicelog" || true; }
before="$(items)"
start_program "$title" "$program" "$url"
sleep 6

# Distinct colours inside a rectangle of the picture.
colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }

# Document > Add..., "Event View", Add.
click 137 10
click 160 34 2
click 500 209
click 380 285
click 541 501 3
# Objects/Server onto the notifier tree: typing its name on the address space's
# Root selects it wherever the rows lie.
click 40 352
xdotool type --delay 50 Server
sleep 1
server_y="$(selected_y 10 345 525)"
drag 52 "$server_y" 380 180
sleep 1
[ "$(items)" -gt "$before" ] || { echo "no CreateMonitoredItems reached the server" >&2; exit 1; }

node "$(dirname "$0")/raise_events.js" "$rawurl" 3
xdotool mousemove 1200 850
sleep 1
window_picture "$screenshot"
# The event list: rows with text and green severity bars, not one flat colour.
list="$(colours "$screenshot" 620x38+116+352)"
[ "$list" -gt 20 ] || { echo "an empty event list ($list colours)" >&2; exit 1; }

click 206 277        # the "Alarms" tab
xdotool mousemove 1200 850
sleep 1
alarms="${screenshot%.png}_alarms.png"
import -window "$window" "$alarms"
red="$(convert "$alarms" -crop 620x38+116+352 +repage -fill black +opaque 'rgb(255,0,0)' -fill white \
    -opaque 'rgb(255,0,0)' -format '%[fx:round(mean*w*h)]' info:)"
[ "$red" -gt 50 ] || { echo "no red alarm row ($red red pixels)" >&2; exit 1; }
echo "ok: events and the active alarm shown, pictures in $screenshot and $alarms"
