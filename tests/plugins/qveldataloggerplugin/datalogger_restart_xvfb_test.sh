#!/usr/bin/env bash
# The real program logs a test server of the script's own, which is killed and
# started again on the same port while the log runs: it connects by its command
# line, adds a Data Logger View through Document > Add..., takes Logger.Double from
# the address space by drag and drop, starts, and once the server is back the CSV
# gains rows again while the view shows "Running". A picture of the window is kept
# after the restart.
# Usage: datalogger_restart_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI SERVERJS
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
serverjs="$4"
work="$(mktemp -d)"
server=""
stop_server() { [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true; server=""; }
start_server() {
    : > "$work/server.log"
    node "$serverjs" --port "$1" --parent-pid $$ --pki-dir "$work/pki" --logger-values \
        --certificate "$testpki/server/server.pem" --private-key "$testpki/server/server.key" \
        > "$work/server.log" 2>&1 &
    server=$!
    for _ in $(seq 1 150); do
        grep -q '^READY ' "$work/server.log" && return 0
        kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; return 1; }
        sleep 0.2
    done
    echo "server not ready" >&2
    return 1
}
testpki="$3"
start_server 0
sed -n 's/^READY //p' "$work/server.log" | head -n 1 > "$work/url"
port="$(sed 's/.*:\([0-9]*\).*/\1/' "$work/url")"
open_view_test "$1" "$2" "$3" "$work/url"
trap 'close_view_test; stop_server; rm -rf "$work"' EXIT
out="$home/out"
mkdir -p "$out"
# Data rows of the log so far.
rows() { cat "$out"/DataLogger*.csv 2>/dev/null | grep -c '^1,' || true; }
wait_rows() {
    for _ in $(seq 1 "$2"); do
        [ "$(rows)" -gt "$1" ] && return 0
        sleep 0.5
    done
    return 1
}

start_program "$title" "$program" "$url"
sleep 6

field() { xdotool mousemove "$1" "$2" click --repeat 3 1; xdotool key ctrl+a; xdotool type --delay 30 "$3"; xdotool key Tab; sleep 0.5; }
wheel() { xdotool mousemove 430 300; for _ in $(seq 1 10); do xdotool click "$1"; sleep 0.05; done; sleep 1; }

# As in datalogger_xvfb_test.sh: Document > Add..., "Data Logger View", Objects/Logger
# opened and turned down one wheel step; only Logger.Double is dropped on the list.
click 137 10
click 160 34 2
click 500 209
xdotool type --delay 50 "Data Logger"
sleep 0.5
xdotool key Return
sleep 1
click 541 501 3
click 86 447
xdotool key Right
sleep 2
xdotool mousemove 90 430 click 5
sleep 1
drag 86 390 290 250   # Logger.Double
field 570 323 50
field 470 468 "$out"
field 480 500 1000000
wheel 5
field 480 390 2
click 519 494 4       # Start
wait_rows 5 40 || { echo "no rows before the restart" >&2; exit 1; }

stop_server
sleep 3
before="$(rows)"
start_server "$port"
# The session comes back with the server; the run goes on under a new subscription.
wait_rows $(( before + 5 )) 120 || { echo "no rows after the restart ($(rows), $before before)" >&2; exit 1; }
window_picture "$screenshot"
after="$(rows)"
click 605 494 2       # Stop
echo "ok: $before rows before the restart, $after after; picture in $screenshot"
