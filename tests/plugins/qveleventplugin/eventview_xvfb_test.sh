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
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
rawurl="$(cat "$4")"
servicelog="$5"
export NODE_PATH="$6"

created='"name":"CreateMonitoredItemsRequest"'
before="$(lines "$created" "$servicelog")"
start_program "$title" "$program" "$url"
wait_ready

add_document "Event View"
# Objects/Server onto the notifier tree: typing its name on the address space's
# Root selects it wherever the rows lie.
click 40 352
type_text Server
server_y="$(selected_y 10 345 525)"
drag 52 "$server_y" 380 180
wait_lines 20 "$before" "$created" "$servicelog" || { echo "no CreateMonitoredItems reached the server" >&2; exit 1; }

# The alarm activated and message events raised for a second.
node "$(dirname "$0")/raise_events.js" "$rawurl" 1
# The event list: rows with text and green severity bars, not one flat colour.
list_colours() { window_import "$window" "$qv_shots/list.png"; [ "$(colours "$qv_shots/list.png" 620x38+116+352)" -gt 20 ]; }
xdotool mousemove 1200 850
wait_until 20 "rows in the event list" list_colours || true
mouse_away 1200 850
window_picture "$screenshot"
list="$(colours "$screenshot" 620x38+116+352)"
[ "$list" -gt 20 ] || { echo "an empty event list ($list colours)" >&2; exit 1; }

click 206 277        # the "Alarms" tab
mouse_away 1200 850
alarms="${screenshot%.png}_alarms.png"
window_import "$window" "$alarms"
red="$(colour_pixels "$alarms" 'rgb(255,0,0)' 620x38+116+352)"
[ "$red" -gt 50 ] || { echo "no red alarm row ($red red pixels)" >&2; exit 1; }
echo "ok: events and the active alarm shown, pictures in $screenshot and $alarms"
