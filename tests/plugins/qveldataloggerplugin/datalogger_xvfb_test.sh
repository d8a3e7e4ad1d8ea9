#!/usr/bin/env bash
# The real program logs the test server's logger values: it connects by its command
# line, adds a Data Logger View through Document > Add..., takes the three numeric
# variables and the String from the address space by drag and drop, sets sampling
# 50, Max Lines 10 and Max Backup Files 2, starts, keeps a picture of its window while
# running and stops. The String is refused, the picture shows the red status of the
# Uncertain variable, and the output folder holds the log file, two backups and the
# tag list.
# Usage: datalogger_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
open_view_test "$@"
out="$home/out"
mkdir -p "$out"

start_program "$title" "$program" "$url"
sleep 6

field() { xdotool mousemove "$1" "$2" click --repeat 3 1; xdotool key ctrl+a; xdotool type --delay 30 "$3"; xdotool key Tab; sleep 0.5; }
wheel() { xdotool mousemove 430 300; for _ in $(seq 1 10); do xdotool click "$1"; sleep 0.05; done; sleep 1; }

# Document > Add..., "Data Logger View" chosen by its name in the open list, Add.
click 137 10
click 160 34 2
click 500 209
xdotool type --delay 50 "Data Logger"
sleep 0.5
xdotool key Return
sleep 1
click 541 501 3
# Objects/Logger chosen and opened by the keyboard, the tree turned down four rows
# of 19 pixels (one wheel step) so that all its variables show, sorted by name, and
# its four variables dropped on the list.
click 86 447
xdotool key Right
sleep 2
xdotool mousemove 90 430 click 5
sleep 1
drag 86 390 290 250   # Logger.Double
drag 104 409 290 250  # Logger.DoubleArray
drag 95 447 290 250   # Logger.Uncertain
drag 83 428 290 250   # Logger.String, refused
field 570 323 50
field 470 468 "$out"
field 480 500 10
wheel 5
field 480 390 2
click 519 494 4       # Start
import -window "$window" "$screenshot"
click 605 494 2       # Stop

geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
size="$(identify -format '%wx%h' "$screenshot")"
[ "$size" = "$geometry" ] || { echo "picture $size, window $geometry" >&2; exit 1; }
files="$(cd "$out" && ls | tr '\n' ' ')"
[ "$files" = "DataLogger.csv DataLogger_1.csv DataLogger_2.csv tagconfig.txt " ] ||
    { echo "output folder holds: $files" >&2; exit 1; }
[ "$(head -n 1 "$out/tagconfig.txt")" = "00000004" ] || { echo "tag list of other rows" >&2; exit 1; }
[ "$(wc -l < "$out/DataLogger_1.csv")" = 11 ] || { echo "backup 1 is not full" >&2; exit 1; }
# The status "Running" is red while the Uncertain variable reports.
red="$(convert "$screenshot" -crop 80x20+585+456 -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
    -format '%[fx:round(mean*w*h)]' info:)"
[ "$red" -gt 10 ] || { echo "no red status ($red pixels)" >&2; exit 1; }
echo "ok: three rows logged into $files; $red red pixels, picture in $screenshot"
