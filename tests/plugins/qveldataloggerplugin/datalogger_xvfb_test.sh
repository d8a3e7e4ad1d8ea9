#!/usr/bin/env bash
# The real program logs the test server's logger values: it connects by its command
# line, adds a Data Logger View through Document > Add..., takes the three numeric
# variables and the String from the address space by drag and drop, sets sampling
# 50, Max Lines 10 and Max Backup Files 2, starts, keeps a picture of its window while
# running and stops. The String is refused, the picture shows the red status of the
# Uncertain variable, and the output folder holds the log file, two backups and the
# tag list.
# Usage: datalogger_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
. "$(dirname "$0")/datalogger_xvfb.sh"
open_view_test "$@"
servicelog="$5"
out="$home/out"
mkdir -p "$out"

start_program "$title" "$program" "$url"
wait_ready
add_logger_view
drag 104 409 290 250  # Logger.DoubleArray
drag 95 447 290 250   # Logger.Uncertain
drag 83 428 290 250   # Logger.String, refused
set_up_logger "$out" 10
tap 519 494           # Start
# Two backups of ten lines each: the third file shows once the second is full.
wait_until 60 "two full backups" test -s "$out/DataLogger_2.csv"
# The status "Running" is red while the Uncertain variable reports.
red_status() { colour_pixels "$1" 'rgb(255,0,0)' 80x20+585+456; }
qv_red() { window_import "$window" "$screenshot"; [ "$(red_status "$screenshot")" -gt 10 ]; }
wait_until 20 "the red status" qv_red || true
window_import "$window" "$screenshot"
# The running counters never let the screen hold still: Stop without waiting for that.
tap 605 494            # Stop
sleep 1

geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
size="$(identify -format '%wx%h' "$screenshot")"
[ "$size" = "$geometry" ] || { echo "picture $size, window $geometry" >&2; exit 1; }
files="$(cd "$out" && ls | tr '\n' ' ')"
[ "$files" = "DataLogger.csv DataLogger_1.csv DataLogger_2.csv tagconfig.txt " ] ||
    { echo "output folder holds: $files" >&2; exit 1; }
[ "$(head -n 1 "$out/tagconfig.txt")" = "00000004" ] || { echo "tag list of other rows" >&2; exit 1; }
[ "$(wc -l < "$out/DataLogger_1.csv")" = 11 ] || { echo "backup 1 is not full" >&2; exit 1; }
red="$(red_status "$screenshot")"
[ "$red" -gt 10 ] || { echo "no red status ($red pixels)" >&2; exit 1; }
echo "ok: three rows logged into $files; $red red pixels, picture in $screenshot"
