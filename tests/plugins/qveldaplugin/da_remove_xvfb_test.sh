#!/usr/bin/env bash
# The real program under a window manager with a live data access view of five
# counters, against a test server that holds its answers on a signal. Server > Remove
# with the server answering, then ROUNDS removals right after held answers were let
# go: the server holds them 2 s, lets them go, and the user removes the server 0-150 ms
# later (a fresh program run each round). The view's subscription goes with the
# session: no removal may leave a red line (an error) in the log, which is saved
# through its Save button after each, nor a sanitizer report. Pictures of the window
# with the live view (-live.png) and after the last removal.
# Usage: da_remove_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG [ROUNDS]
#        (ROUNDS also from QV_DA_REMOVE_ROUNDS; 20 by default)
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
[ -z "${QV_XTRACE:-}" ] || set -x
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
servicelog="$6"
rounds="${7:-${QV_DA_REMOVE_ROUNDS:-20}}"
trace="$home/trace.log"
printf 'General.SuppressSaveOnExit=true\nTrace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' \
    "$trace" >> "$config/quenvale.ini"

project="$home/remove.uap"
{
    held_server
    printf '[Documents]\nValues\\DocumentType=Data Access View\n'
    for i in 0 1 2 3 4; do
        printf 'Values\\DocumentSettings\\Items\\1\\%d\\NodeId="ns=1;s=Counters.%d"\n' $(( i + 1 )) "$i"
    done
} > "$project"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - remove"

requests() { lines "\"name\":\"$1\"" "$servicelog"; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }

# A fresh run, its view live: its items made at the server and two Publish requests
# after them (the first answered).
start_run() {
    err="$home/run$1.err"
    : > "$err"
    : > "$trace"
    local items publishes
    items="$(requests CreateMonitoredItemsRequest)"
    start_program "$title" "$program" "$project" 2> "$err"
    wait_ready
    wait_until 60 "the view's items at the server" more_requests CreateMonitoredItemsRequest "$items"
    publishes="$(requests PublishRequest)"
    wait_until 30 "the view's Publish requests" more_requests PublishRequest $(( publishes + 1 ))
}
# The removal's end: the server's CloseSession, and the session object gone in the
# program (it waits for the steps that use it, the view's deletions among them); then
# the program answers its menu, so their answers have reached the log.
dtors() { lines "<-- Dtor UaSession" "$trace"; }
before_removal() {
    closes="$(requests CloseSessionRequest)"
    ends="$(dtors)"
}
removed() {
    wait_until 30 "the session's CloseSession at the server" more_requests CloseSessionRequest "$closes"
    wait_until 30 "the session to go in the program" more_lines "$ends" "<-- Dtor UaSession" "$trace"
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU 30
    xdotool key Escape
    wait_no_window_type POPUP_MENU 30
}

# The log's lines a removal left, saved through the log's Save button; the errors among
# them (a failure's "[ret = Bad...]", the trace's error lines, which the log shows as
# errors). The saved log has no level: the SDK's warning of a message for a subscription
# the session's end already let go begins with "Error:" too, yet the log shows it as a
# warning, and a server may send that message at any removal.
save_round_log() {
    saved="$home/round$1.log"
    save_log 164 637 "$saved"
}
red_lines() {
    grep -E -- "failed|\[ret = Bad|Error" "$saved" | grep -vF "publishCallback - Server sent invalid SubscriptionId" || true
}

failed=0
report=()
# The round's log checked, then File > Quit, which must end the program with code 0,
# and what the sanitizers said (a leak is told at the end).
# Usage: finish_round NAME NUMBER
finish_round() {
    save_round_log "$2"
    [ "$2" -lt "$rounds" ] || window_picture "$screenshot"
    local red verdict=ok
    quit_by_menu "$window" || { verdict="File > Quit failed"; failed=1; stop_program; }
    red="$(red_lines)"
    if [ -n "$red" ]; then
        verdict="red lines: $(printf '%s\n' "$red" | wc -l)"
        printf '%s: %s\n' "$1" "$red" >&2
        # The round's log and trace beside the picture, to tell where the error came from.
        cp "$saved" "${screenshot%.png}-round$2.log"
        cp "$trace" "${screenshot%.png}-round$2.trace"
        failed=1
    fi
    if sanitizer_report; then
        verdict="sanitizer report"
        sed -n '1,60p' "$err" >&2
        failed=1
    fi
    report+=("$1: $verdict")
}

# (a) Server > Remove with the server answering.
start_run 0
window_picture "${screenshot%.png}-live.png"
before_removal
menu 195 83 r
removed
finish_round "Remove server, answered" 0

# (b) Remove server 0-150 ms after held answers were let go.
for (( round = 1; round <= rounds; round++ )); do
    start_run "$round"
    before_removal
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    hold
    # The user's own pace: two seconds of held answers, then the removal a moment after
    # they came.
    sleep 2
    release
    delay=$(( rounds > 1 ? (round - 1) * 150 / (rounds - 1) : 0 ))
    sleep "0.$(printf '%03d' "$delay")"
    xdotool key --window "$window" alt+s r
    removed
    finish_round "round $round: Remove server $delay ms after the answers" "$round"
done

printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: no removal left a red line in the log"
