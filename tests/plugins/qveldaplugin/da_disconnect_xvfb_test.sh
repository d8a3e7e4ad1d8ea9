#!/usr/bin/env bash
# The real program with a data access view of 50 values that do not change, so its
# Publish requests wait at the server for the keep-alive: Server > Disconnect ends
# within a second (measured in the SDK trace from the call to its return), and after
# Server > Connect, File > Quit ends the process within two seconds.
# Usage: da_disconnect_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE   (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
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
wait_trace() {
    for _ in $(seq 1 150); do
        [ "$(grep -cF -- "$2" "$trace" 2>/dev/null || true)" -ge "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
        sleep 0.2
    done
    echo "trace has fewer than $1 lines with '$2'" >&2
    return 1
}
# Waits until the view's values came and further Publish requests wait at the server.
wait_live() {
    wait_trace "$1" "Received PublishResponse"
    sleep 1
}
# A menu of the menu bar opened by a click (Server and Settings share Alt+S), then
# the item of its mnemonic.
menu() { click "$1" 10 0.5; xdotool key "$2"; }

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - quiet" "$program" "$project"
wait_live 1
window_picture "$screenshot"

menu 67 d
wait_trace 1 "<-- UaSession::disconnect"
from="$(ms_of "$(grep -F -- "--> UaSession::disconnect" "$trace" | head -n 1)")"
to="$(ms_of "$(grep -F -- "<-- UaSession::disconnect" "$trace" | head -n 1)")"
took=$(( to - from ))
[ "$took" -lt 1000 ] || { echo "disconnect took $took ms" >&2; exit 1; }

responses="$(grep -cF "Received PublishResponse" "$trace")"
menu 67 c
wait_live $(( responses + 1 ))
start="$(date +%s%N)"
menu 20 q
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
ended=$(( ($(date +%s%N) - start) / 1000000 ))
kill -0 "$pid" 2>/dev/null && { echo "program still running $ended ms after Quit" >&2; exit 1; }
pid=""
[ "$ended" -lt 2000 ] || { echo "the program ended $ended ms after Quit" >&2; exit 1; }
echo "ok: disconnect took $took ms, the program ended $ended ms after Quit"
