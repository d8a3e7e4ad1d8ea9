#!/usr/bin/env bash
# The real program exports two namespaces of the test server: it connects by its
# command line, adds the XML nodeset export view through Document > Add..., checks
# namespaces 1 and 2, exports to plant.2020.xml and keeps a picture of its window.
# plant_1.2020.xml and plant_2.2020.xml must pass the nodeset schema, and the result
# table must show in the picture.
# Usage: exportview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SCHEMA SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
schema="$5"
servicelog="$6"
out="$home/out"
mkdir -p "$out"

start_program "$title" "$program" "$url"
wait_ready

# Document > Add..., "XML Nodeset Export View" (the last type of the list), Add.
add_document "XML Nodeset"
# Export selected Namespaces, rows 1 and 2, Export, and the file name.
click 197 263
click 201 308
click 201 325
tap 625 492
wait_window "Save.*" "$pid"
wait_focus "$window"
xdotool type --delay 20 "$out/plant.2020.xml"
xdotool key Return
exported() { [ -s "$out/plant_1.2020.xml" ] && [ -s "$out/plant_2.2020.xml" ]; }
wait_until 30 "the two exported files" exported || true
[ -s "$out/plant_1.2020.xml" ] && [ -s "$out/plant_2.2020.xml" ] || { ls -l "$out" >&2; echo "no files" >&2; exit 1; }
[ ! -e "$out/plant.2020.xml" ] || { echo "the chosen name itself was written" >&2; exit 1; }
xmllint --noout --schema "$schema" "$out/plant_1.2020.xml" "$out/plant_2.2020.xml"
window="$(visible_window "$title")"
# The Namespaces page folded, so the Result page shows its two rows.
click 662 142
mouse_away 450 390

window_picture "$screenshot"
colours="$(colours "$screenshot")"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
echo "ok: two namespaces exported, picture in $screenshot"
