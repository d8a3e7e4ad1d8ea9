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
. "$(dirname "$0")/../../support/xvfb_program.sh"
. "$(dirname "$0")/datalogger_xvfb.sh"
serverjs="$4"
work="$(mktemp -d)"
server=""
stop_server() { [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true; server=""; }
at_exit 'stop_server; rm -rf "$work"'
qv_server_ready() {
    grep -q '^READY ' "$work/server.log" && return 0
    kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; echo "the test server ended" >&2; exit 1; }
    return 1
}
start_server() {
    : > "$work/server.log"
    node "$serverjs" --port "$1" --parent-pid $$ --pki-dir "$work/pki" --logger-values \
        --service-log "$work/services" \
        --certificate "$testpki/server/server.pem" --private-key "$testpki/server/server.key" \
        > "$work/server.log" 2>&1 &
    server=$!
    wait_until 30 "the test server to listen" qv_server_ready
}
testpki="$3"
start_server 0
sed -n 's/^READY //p' "$work/server.log" | head -n 1 > "$work/url"
port="$(sed 's/.*:\([0-9]*\).*/\1/' "$work/url")"
open_view_test "$1" "$2" "$3" "$work/url"
servicelog="$work/services"
out="$home/out"
mkdir -p "$out"
# Data rows of the log so far.
rows() { cat "$out"/DataLogger*.csv 2>/dev/null | grep -c '^1,' || true; }
more_rows() { [ "$(rows)" -gt "$1" ]; }
# No new row over one publishing interval of the view (500 ms).
qv_rows_still() { local now; now="$(rows)"; sleep 0.5; [ "$(rows)" = "$now" ]; }

start_program "$title" "$program" "$url"
wait_ready
# As in datalogger_xvfb_test.sh, with only Logger.Double on the list.
add_logger_view
set_up_logger "$out" 1000000
tap 519 494           # Start
wait_until 20 "rows before the restart" more_rows 5 || { echo "no rows before the restart" >&2; exit 1; }

stop_server
# The session notices the server is gone before it comes back.
wait_until 30 "the log to stop growing" qv_rows_still
before="$(rows)"
start_server "$port"
# The session comes back with the server; the run goes on under a new subscription.
wait_until 60 "rows after the restart" more_rows $(( before + 5 )) || { echo "no rows after the restart ($(rows), $before before)" >&2; exit 1; }
window_picture "$screenshot"
after="$(rows)"
# The running counters never let the screen hold still: Stop without waiting for that.
tap 605 494            # Stop
echo "ok: $before rows before the restart, $after after; picture in $screenshot"
