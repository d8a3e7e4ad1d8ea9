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
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
servicelog="$5"

start_program "$title" "$program" "$url"
wait_ready
add_document "Devices View"
# Pump expanded, then its configurable object chosen.
pump='"nodeId":"ns=1;s=Devices.Pump","browseDirection":0,"referenceTypeId":"ns=0;i=33","includeSubtypes":true,"nodeClassMask":1'
classified='"nodeId":"ns=1;s=PumpType","browseDirection":1,"referenceTypeId":"ns=0;i=45","includeSubtypes":true,"nodeClassMask":8'
click 303 177
# The tree's browse of the pump: hierarchical references, objects only.
wait_lines 20 0 "$pump" "$servicelog" || { echo "the view did not browse the pump" >&2; exit 1; }
click 380 234
# The pump's type classified by its supertypes.
wait_lines 20 0 "$classified" "$servicelog" || { echo "the pump's type was not classified" >&2; exit 1; }
mouse_away 700 450

window_picture "$screenshot"
colours="$(colours "$screenshot")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }

# The valve, below the pump's five children: its device page.
click 330 310
wait_lines 20 0 '"name":"TranslateBrowsePathsToNodeIdsRequest".*"startingNode":"ns=1;s=Devices.Valve"' "$servicelog" \
    || { echo "the device page did not look for the valve's sets" >&2; exit 1; }
wait_lines 20 0 '"nodeId":"ns=1;s=Devices.Valve.ParameterSet","browseDirection":0,"referenceTypeId":"ns=0;i=33"' \
    "$servicelog" || { echo "the device page did not browse the parameters" >&2; exit 1; }
mouse_away 700 450
valve="${screenshot%.png}-valve.png"
window_import "$window" "$valve"
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: device set shown and browsed, pictures in $screenshot and $valve"
