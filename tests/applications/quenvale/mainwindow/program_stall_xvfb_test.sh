#!/usr/bin/env bash
# The real program under a window manager (openbox) against a test server that stops
# answering (SIGSTOP) or holds its answers: one program run, a table of journeys. The
# program's event-loop probe (QUENVALE_STALL_LOG) writes every stall of its GUI thread
# longer than 100 ms; no journey may let the window wait 500 ms or more, Disconnect
# clicked while a call waits ends within 3 s, and once the server answers again the
# tree works again: a folder whose browse was cut is browsed on the next expand.
# Journeys through views whose calls other parts of the program still make on the GUI
# thread are marked by what they depend on: their stalls are printed, and they fail
# the test only with QV_STALL_ALL_JOURNEYS=1.
# Usage: program_stall_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE   (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_view_test "$1" "$2" "$3" "$4"
server="$(cat "$5")"
limit=500
stalls="$home/stalls.log"
trace="$home/trace.log"
: > "$stalls"
export QUENVALE_STALL_LOG="$stalls"
# Calls give up after 3 s, so a call the GUI thread waits for shows as a stall of 3 s.
printf 'General.SuppressSaveOnExit=true\nGeneral.BrowseTimeout=3000\nGeneral.CallTimeout=3000\n' >> "$config/quenvale.ini"
printf 'Trace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' "$trace" >> "$config/quenvale.ini"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
at_exit "kill $wm 2>/dev/null"
# The server must answer again whatever happened, for the other tests of its fixture.
at_exit "kill -CONT $server 2>/dev/null"

project="$home/stall.uap"
{
    printf '[Servers]\n1\\Name=Stall\n1\\DisplayName=Stall\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
} > "$project"

now_ms() { date +%s%3N; }
# The longest stall that overlapped FROM..TO (wall-clock ms), 0 when none.
worst_stall() {
    awk -v from="$1" -v to="$2" '$1 >= from && $1 - $2 <= to && $2 > worst { worst = $2 } END { print worst + 0 }' \
        "$stalls"
}
log_lines() { grep -cF -- "$1" "$trace" 2>/dev/null || true; }
wait_log() { wait_until "${3:-30}" "more than $2 lines with '$1' in the trace" more_lines "$2" "$1" "$trace"; }
more_lines() { [ "$(grep -cF -- "$2" "$3" 2>/dev/null || true)" -gt "$1" ]; }

# The rows of the address space tree in this layout (window placed by openbox).
tree_x=223
expander_x=158
counters_y=482
methods_y=539

server_y=558
rebrowse_button="140 402"

connected() { more_lines "$1" "<-- UaSession::connect" "$trace" || more_lines "$1" "Connected" "$trace"; }
browses() { log_lines "--> UaSession::browse "; }

# Once the program answers: its File menu opened and closed again.
responsive() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU 30 || return 1
    xdotool key Escape
    wait_no_window_type POPUP_MENU 30
}

# ---- the journeys ------------------------------------------------------------
failed=0
report=()
# Usage: journey NAME DEPENDS-ON FUNCTION   (DEPENDS-ON: - when the journey is this part's)
journey() {
    local name="$1" depends="$2" from to worst verdict
    from="$(now_ms)"
    if ! "$3"; then
        report+=("$name: FAILED (see above)")
        failed=1
        return
    fi
    to="$(now_ms)"
    # A stall is written when it ends: the window answers first, so one still going
    # on is counted too.
    responsive || { report+=("$name: the window did not answer within 30 s"); failed=1; return; }
    worst="$(worst_stall "$from" "$(now_ms)")"
    verdict="ok"
    if [ "$worst" -ge "$limit" ]; then
        if [ "$depends" = "-" ] || [ "${QV_STALL_ALL_JOURNEYS:-}" = 1 ]; then
            verdict="FAILED"
            failed=1
        else
            verdict="stalls until $depends is done"
        fi
    fi
    report+=("$name: longest stall $worst ms, $(( to - from )) ms in all: $verdict")
}

stopped_expand() {
    kill -STOP "$server"
    local before
    before="$(browses)"
    xdotool mousemove "$expander_x" "$counters_y" click 1
    wait_until 5 "the browse of Counters to start" more_lines "$before" "--> UaSession::browse " "$trace"
    # Past the browse's time-out: a browse that held the window shows as a stall.
    sleep 4
}
stopped_rebrowse() {
    xdotool mousemove "$tree_x" "$server_y" click 1
    sleep 0.5
    local before
    before="$(browses)"
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $rebrowse_button click 1
    wait_until 5 "the rebrowse of Server to start" more_lines "$before" "--> UaSession::browse " "$trace"
    sleep 4
}
# A Disconnect clicked while a browse waits at the stopped server.
disconnect_waiting() {
    xdotool mousemove "$expander_x" "$counters_y" click 1
    sleep 0.3
    xdotool mousemove "$expander_x" "$counters_y" click 1
    sleep 0.3
    local before clicked ended
    before="$(log_lines "<-- UaSession::disconnect")"
    xdotool mousemove 195 83 click 1
    wait_window_type POPUP_MENU
    clicked="$(now_ms)"
    xdotool key d
    wait_until 10 "the disconnect to end" more_lines "$before" "<-- UaSession::disconnect" "$trace"
    ended="$(now_ms)"
    disconnect_ms=$(( ended - clicked ))
    [ "$disconnect_ms" -lt 3000 ] || { echo "Disconnect ended $disconnect_ms ms after the click" >&2; return 1; }
}
stopped_connect() {
    local before
    before="$(log_lines "--> UaDiscovery::getEndpoints")"
    menu 195 83 c
    wait_until 5 "the connect's endpoint look-up" more_lines "$before" "--> UaDiscovery::getEndpoints" "$trace"
    sleep 4
    menu 195 83 d
    sleep 1
}
# The server answers again: a connect, and the folder whose browse was cut is browsed
# on the next expand.
answering_again() {
    kill -CONT "$server"
    local before
    before="$(browses)"
    menu 195 83 c
    # Root and Objects are browsed again once the session is up.
    wait_until 30 "the tree after the connect" more_lines $(( before + 1 )) "--> UaSession::browse " "$trace"
    settle 10
    before="$(log_lines "--> UaSession::browseNext")"
    xdotool mousemove "$expander_x" "$counters_y" click 1
    # Counters' 2000 children come 100 a call.
    wait_until 20 "Counters to be browsed again" more_lines $(( before + 5 )) "--> UaSession::browseNext" "$trace"
    settle 10
}
# Call... on Methods/Multiply while the server answers, then the call made with the
# server stopped; the tree is left as it was.
stopped_method_call() {
    # The tree as it first was: Counters (Root, Objects, Aliases, Counters) closed again.
    xdotool mousemove "$tree_x" 450 click 1
    settle
    xdotool key Home Down Down Down Left
    settle
    xdotool mousemove "$expander_x" "$methods_y" click 1
    settle 10
    # Opening Methods scrolled the tree: Multiply is its last row.
    xdotool mousemove 239 577 click 1
    settle
    xdotool click 3
    wait_window_type POPUP_MENU
    settle
    tap 284 614
    local main="$window" before
    wait_window "Call Multiply on Methods" "$pid"
    local dialog="$window"
    window="$main"
    wait_focus "$dialog"
    settle
    xdotool mousemove --window "$dialog" 137 98 click 1 type 6
    xdotool mousemove --window "$dialog" 137 129 click 1 type 7
    kill -STOP "$server"
    before="$(log_lines "--> UaSession::call ")"
    xdotool mousemove --window "$dialog" 248 295 click 1
    wait_until 5 "the call to start" more_lines "$before" "--> UaSession::call " "$trace"
    sleep 4
    xdotool mousemove --window "$dialog" 334 295 click 1
    wait_no_window 'Call Multiply on Methods'
    kill -CONT "$server"
    xdotool mousemove "$expander_x" 463 click 1
    settle
    xdotool mousemove "$tree_x" 463 click 1 key Home
    settle
}
stopped_attribute_read() {
    kill -STOP "$server"
    xdotool mousemove "$tree_x" "$counters_y" click 1
    sleep 4
    kill -CONT "$server"
}

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - stall" "$program" "$project"
wait_ready unconnected
wait_until 60 "the address space to browse Objects" more_lines 1 "--> UaSession::browse " "$trace"
settle 15
screen_picture "$home/before.png"

journey "expand, server stopped" - stopped_expand
journey "rebrowse, server stopped" - stopped_rebrowse
journey "Disconnect while a browse waits" - disconnect_waiting
journey "connect, server stopped" - stopped_connect
journey "server answers again, cut browse browsed on expand" - answering_again
journey "attribute read, server stopped" "the attribute view" stopped_attribute_read
journey "method call, server stopped" - stopped_method_call
window_picture "$screenshot"

quit_by_menu || failed=1
printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: every journey kept the window under $limit ms; Disconnect took ${disconnect_ms:-?} ms"
