#!/usr/bin/env bash
# The real program with a data access view of 50 values that do not change, so its
# Publish requests wait at the server for the keep-alive: Server > Disconnect ends
# within a second (measured in the SDK trace from the call to its return), and after
# Server > Connect, File > Quit ends the process within two seconds, with exit code 0.
# Usage: da_disconnect_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE   (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
trace="$home/trace.log"
printf 'General.SuppressSaveOnExit=true\nTrace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' \
    "$trace" >> "$config/quenvale.ini"

project="$home/quiet.uap"
{
    printf '[Servers]\n1\\Name=Quiet\n1\\DisplayName=Quiet\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
    printf '[Documents]\nValues\\DocumentType=Data Access View\n'
    # Keep-alives 10 s apart.
    printf 'Values\\DocumentSettings\\SubscriptionSettings\\publishingInterval=500\n'
    printf 'Values\\DocumentSettings\\SubscriptionSettings\\maxKeepAliveCount=20\n'
    printf 'Values\\DocumentSettings\\SubscriptionSettings\\lifetimeCount=600\n'
    for i in $(seq 0 49); do
        printf 'Values\\DocumentSettings\\Items\\1\\%d\\NodeId="ns=1;s=Counters.%d"\n' $(( i + 1 )) "$i"
    done
} > "$project"

# Milliseconds of the day of a trace line (HH:MM:SS.mmm|...).
ms_of() { awk -F'[:.|]' '{ print (($1 * 60 + $2) * 60 + $3) * 1000 + $4 }' <<< "$1"; }
# Waits up to 30 s until the trace holds at least N lines with TEXT.
trace_has() { [ "$(grep -cF -- "$2" "$trace" 2>/dev/null || true)" -ge "$1" ]; }
wait_trace() { wait_until 30 "$1 lines with '$2' in the trace" trace_has "$1" "$2"; }
# Waits until the view's values came and further Publish requests wait at the server:
# the last response is followed by a request.
received="Received PublishResponse"
sent="CALL OpcUa_ClientApi_BeginPublish"
publish_sent() { grep -F -e "$received" -e "$sent" "$trace" | tail -n 1 | grep -qF -- "$sent"; }
wait_live() {
    wait_trace "$1" "$received"
    wait_until 30 "a Publish request after the last response" publish_sent
}

# The Quit's time is the program's: LeakSanitizer's scan at its exit, which a user's build
# does not make, is left out. Six of these side by side on two busy cores: 0.9-1.6 s with
# the scan, 0.3-0.5 s without it.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - quiet" "$program" "$project"
wait_live 1
window_picture "$screenshot"

menu 67 10 d
wait_trace 1 "<-- UaSession::disconnect"
from="$(ms_of "$(grep -F -- "--> UaSession::disconnect" "$trace" | head -n 1)")"
to="$(ms_of "$(grep -F -- "<-- UaSession::disconnect" "$trace" | head -n 1)")"
took=$(( to - from ))
[ "$took" -lt 1000 ] || { echo "disconnect took $took ms" >&2; exit 1; }

responses="$(grep -cF "Received PublishResponse" "$trace")"
menu 67 10 c
wait_live $(( responses + 1 ))
settle
xdotool mousemove 20 10 click 1
wait_window_type POPUP_MENU
start="$(date +%s%N)"
xdotool key q
wait_ended 10 || true
ended=$(( ($(date +%s%N) - start) / 1000000 ))
kill -0 "$pid" 2>/dev/null && { echo "program still running $ended ms after Quit" >&2; exit 1; }
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || { echo "the program ended with exit code $rc" >&2; exit 1; }
[ "$ended" -lt 2000 ] || { echo "the program ended $ended ms after Quit" >&2; exit 1; }
echo "ok: disconnect took $took ms, the program ended $ended ms after Quit"
