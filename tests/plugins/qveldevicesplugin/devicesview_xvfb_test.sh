#!/usr/bin/env bash
# The real program shows the device set of the test server: it connects by its
# command line, adds a devices view through Document > Add..., expands the pump
# and selects its configurable object, and keeps a picture of its window. The
# server must have seen the view's browse of the pump and the classification of
# its type, and the picture must have the window's size. Then the valve's device
# page: its picture beside the first (name-valve.png), and the server must have
# been asked for its parameter and method sets.
# Usage: devicesview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
servicelog="$5"

start_program "$title" "$program" "$url"
sleep 6


# Document > Add..., "Devices View", Add.
click 137 10
click 160 34 2
click 500 209
click 388 260
click 541 501 3
# Pump expanded, then its configurable object chosen.
click 303 177 3
click 380 234 2
xdotool mousemove 700 450
sleep 1

window_picture "$screenshot"
# The tree's browse of the pump: hierarchical references, objects only.
grep -q '"nodeId":"ns=1;s=Devices.Pump","browseDirection":0,"referenceTypeId":"ns=0;i=33","includeSubtypes":true,"nodeClassMask":1' \
    "$servicelog" || { echo "the view did not browse the pump" >&2; exit 1; }
# The pump's type classified by its supertypes.
grep -q '"nodeId":"ns=1;s=PumpType","browseDirection":1,"referenceTypeId":"ns=0;i=45","includeSubtypes":true,"nodeClassMask":8' \
    "$servicelog" \
    || { echo "the pump's type was not classified" >&2; exit 1; }
colours="$(convert "$screenshot" -format '%k' info:)"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }

# The valve, below the pump's five children: its device page.
click 330 310 3
xdotool mousemove 700 450
sleep 1
valve="${screenshot%.png}-valve.png"
import -window "$window" "$valve"
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
grep -q '"name":"TranslateBrowsePathsToNodeIdsRequest".*"startingNode":"ns=1;s=Devices.Valve"' "$servicelog" \
    || { echo "the device page did not look for the valve's sets" >&2; exit 1; }
grep -q '"nodeId":"ns=1;s=Devices.Valve.ParameterSet","browseDirection":0,"referenceTypeId":"ns=0;i=33"' \
    "$servicelog" || { echo "the device page did not browse the parameters" >&2; exit 1; }
echo "ok: device set shown and browsed, pictures in $screenshot and $valve"
