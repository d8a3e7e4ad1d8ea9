#!/usr/bin/env bash
# The real program under a window manager reads two history items with Cyclic Update
# while the test server holds its answers; meanwhile the user removes the first item
# by its context menu's "Remove Trend Item". The row stays while the read waits and
# goes when it ends: the next reads ask for the second item alone, and the project,
# saved with Ctrl+S, keeps that item only. Pictures during the held read and after.
# Usage: trendremove_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
servicelog="$6"

# The server's values lie a minute or two back: a timespan of five minutes holds them.
project="$home/trend.uap"
{
    held_server
    printf '[Documents]\nTrend\\DocumentType=History Trend View\n'
    item=0
    for name in History HistoryStepped; do
        printf 'Trend\\DocumentSettings\\Items\\1\\%d\\%s\n' "$item" "DisplayName=$name" \
            "$item" "NodeId=\"ns=1;s=Demo.$name\"" "$item" "Stepped=false"
        item=$(( item + 1 ))
    done
    printf 'Trend\\DocumentSettings\\Items\\1\\0\\Color=red\nTrend\\DocumentSettings\\Items\\1\\1\\Color=blue\n'
    printf 'Trend\\DocumentSettings\\SingleUpdate=false\nTrend\\DocumentSettings\\CyclicUpdate=true\n'
    printf 'Trend\\DocumentSettings\\Timespan=00:05:00\n'
} > "$project"
printf 'General.SuppressSaveOnExit=true\n' >> "$config/quenvale.ini"

reads='"name":"HistoryReadRequest"'
# A read whose first node is the second item: the first is gone.
second_alone='"name":"HistoryReadRequest".*"nodesToRead":\[\{"nodeId":"ns=1;s=Demo.HistoryStepped"'
base="Tarrowind Quenvale - The OPC Unified Architecture Client - trend"
start_program "$base" "$program" "$project"
wait_ready
# Start (Cyclic Update): the time axis moves from now on, so the screen never holds
# still; the waits are on the server's requests.
n="$(lines "$reads" "$servicelog")"
tap 773 353
wait_lines 20 "$n" "$reads" "$servicelog"
hold
n="$(lines "$reads" "$servicelog")"
wait_lines 20 "$n" "$reads" "$servicelog"
# History (the first row) chosen and removed by its context menu's first entry.
tap 330 232
xdotool click 3
wait_window_type POPUP_MENU
xdotool key Down Return
wait_no_window_type POPUP_MENU
alone="$(lines "$second_alone" "$servicelog")"
window_picture "${screenshot%.png}-held.png"
release
wait_lines 20 "$alone" "$second_alone" "$servicelog"
# Stop, then the project saved.
tap 773 353
settle 10
mouse_away
window_picture "$screenshot"
xdotool key --window "$window" ctrl+s
wait_window "$base" "$pid"
names="$(grep -E '^Trend\\DocumentSettings\\Items\\[0-9]+\\[0-9]+\\DisplayName=' "$project" | sed 's/.*=//' | tr '\n' ' ')"
[ "$names" = "HistoryStepped " ] || { echo "the saved trend items: $names" >&2; exit 1; }
echo "ok: the removed item went when the held read ended; saved items: $names; pictures in ${screenshot%.png}-held.png and $screenshot"
