#!/usr/bin/env bash
# The real program exports two namespaces of the test server: it connects by its
# command line, adds the XML nodeset export view through Document > Add..., checks
# namespaces 1 and 2, exports to plant.2020.xml and keeps a picture of its window.
# plant_1.2020.xml and plant_2.2020.xml must pass the nodeset schema, and the result
# table must show in the picture.
# Usage: exportview_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SCHEMA
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
schema="$5"
out="$home/out"
mkdir -p "$out"

start_program "$title" "$program" "$url"
sleep 6

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

# Document > Add..., "XML Nodeset Export View" (the last type of the list), Add.
click 137 10
click 146 34 2
click 500 209
click 428 435
click 541 501 3
# Export selected Namespaces, rows 1 and 2, Export, and the file name.
click 197 263 0.5
click 201 308 0.3
click 201 325 0.5
click 625 492 2
xdotool type --delay 20 "$out/plant.2020.xml"
xdotool key Return
for _ in $(seq 1 100); do
    [ -s "$out/plant_1.2020.xml" ] && [ -s "$out/plant_2.2020.xml" ] && break
    sleep 0.3
done
[ -s "$out/plant_1.2020.xml" ] && [ -s "$out/plant_2.2020.xml" ] || { ls -l "$out" >&2; echo "no files" >&2; exit 1; }
[ ! -e "$out/plant.2020.xml" ] || { echo "the chosen name itself was written" >&2; exit 1; }
xmllint --noout --schema "$schema" "$out/plant_1.2020.xml" "$out/plant_2.2020.xml"
sleep 2
# The Namespaces page folded, so the Result page shows its two rows.
click 662 142
xdotool mousemove 450 390
sleep 1

window_picture "$screenshot"
colours="$(convert "$screenshot" -format '%k' info:)"
[ "$colours" -gt 50 ] || { echo "a flat picture ($colours colours)" >&2; exit 1; }
echo "ok: two namespaces exported, picture in $screenshot"
