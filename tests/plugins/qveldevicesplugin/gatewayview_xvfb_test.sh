#!/usr/bin/env bash
# The real program shows a gateway's UA server list: it connects by its command
# line, adds a devices view, expands the gateway and selects the folder whose
# AddServerEx takes the reverse-connect arguments, and keeps a picture of the list.
# Then Add Server... opens the add dialog (its picture is name-dialog.png); a name,
# an endpoint URL and the prefix "Name" are typed in and Add && Close adds the server,
# which the list then shows (name-added.png). The server must have seen AddServerEx
# with twelve arguments and prefix code 1. A double-click on a row opens that
# server's connection page (name-connection.png); a COM DA server's page follows
# (name-com.png).
# Usage: gatewayview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"
calls='"name":"CallRequest".*"methodId":"ns=1;s=Gateway.UaServersEx.AddServerEx"'

start_program "$title" "$program" "$url"
main="$window"
wait_ready
add_document "Devices View"
# The gateway expanded, then its folder UaServersEx chosen.
folder='"name":"BrowseRequest".*"nodeId":"ns=1;s=Devices.Gateway.UaServersEx","browseDirection":0,"referenceTypeId":"ns=0;i=47","includeSubtypes":true,"nodeClassMask":1'
before="$(lines "$folder" "$servicelog")"
click 303 160
click 320 350
wait_lines 20 "$before" "$folder" "$servicelog" || { echo "the list page did not browse its folder" >&2; exit 1; }
mouse_away 700 450
window_picture "$screenshot"

# Add Server...: the dialog, filled in and closed by Add && Close.
before="$(lines "$calls" "$servicelog")"
xdotool mousemove 400 495 click 1
wait_window "Add UA Server" "$pid"
wait_focus "$window"
settle
dialog="${screenshot%.png}-dialog.png"
window_import "$window" "$dialog"
tap 380 120
xdotool type --delay 20 "Added"
tap 732 129
xdotool type --delay 20 "opc.tcp://added.local:4840"
tap 380 151
wait_window_type COMBO
xdotool key Down Return
wait_no_window_type COMBO
tap 720 600
wait_no_window "Add UA Server"
window="$main"
wait_lines 20 "$before" "$calls" "$servicelog" || { echo "AddServerEx was not called" >&2; exit 1; }
mouse_away 700 450
added="${screenshot%.png}-added.png"
window_picture "$added"
call="$(grep -E "$calls" "$servicelog" | tail -n 1)"
count="$(printf '%s' "$call" | grep -o '"dataType":' | wc -l)"
[ "$count" -eq 12 ] || { echo "AddServerEx got $count arguments" >&2; exit 1; }
printf '%s' "$call" | grep -q '"value":"Added"' || { echo "the name did not arrive" >&2; exit 1; }
prefix="$(printf '%s' "$call" | grep -o '"dataType":[0-9]*,"arrayType":0,"value":[^,]*' | sed -n 8p)"
[ "$prefix" = '"dataType":6,"arrayType":0,"value":1' ] || { echo "the prefix arrived as $prefix" >&2; exit 1; }
colours="$(colours "$added")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }

# A double-click on Beta's row edits it: the document selects its object and shows
# its connection page (name-connection.png), which reads its 25 paths.
beta='"name":"TranslateBrowsePathsToNodeIdsRequest".*"startingNode":"ns=1;s=Gateway.UaServersEx.Beta"'
before="$(lines "$beta" "$servicelog")"
xdotool mousemove 360 216 click --repeat 2 --delay 80 1
wait_lines 20 "$before" "$beta" "$servicelog" || { echo "the connection page did not read Beta" >&2; exit 1; }
mouse_away 700 450
connection="${screenshot%.png}-connection.png"
window_picture "$connection"

# The COM DA folder, then a double-click on its first server: its COM connection page
# (name-com.png) reads the ten paths of a DA connection.
alpha='"name":"TranslateBrowsePathsToNodeIdsRequest".*"startingNode":"ns=1;s=Gateway.ComDaServers.Alpha".*DisableWrite'
before="$(lines "$alpha" "$servicelog")"
click 229 236
xdotool mousemove 330 199 click --repeat 2 --delay 80 1
wait_lines 20 "$before" "$alpha" "$servicelog" || { echo "the COM connection page did not read Alpha" >&2; exit 1; }
mouse_away 700 450
com="${screenshot%.png}-com.png"
window_picture "$com"
echo "ok: server list shown, a server added and one edited, pictures in $screenshot, $dialog, $added, $connection and $com"
