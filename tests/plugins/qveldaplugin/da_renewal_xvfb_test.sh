#!/usr/bin/env bash
# The real program with a data access view of 20 counters that change every 100 ms,
# against a server that grants 2.5 s security tokens and renews them with 3 s: the
# view's values keep arriving across two renewals, the session never reconnects and
# the program still runs.
# Usage: da_renewal_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE   (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
trace="$home/trace.log"
printf 'General.SuppressSaveOnExit=true\nTrace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' \
    "$trace" >> "$config/quenvale.ini"

project="$home/renewal.uap"
{
    printf '[Servers]\n1\\Name=Renewing\n1\\DisplayName=Renewing\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
    printf '[Documents]\nValues\\DocumentType=Data Access View\n'
    printf 'Values\\DocumentSettings\\SubscriptionSettings\\publishingInterval=100\n'
    for i in $(seq 0 19); do
        printf 'Values\\DocumentSettings\\Items\\1\\%d\\NodeId="ns=1;s=Counters.%d"\n' $(( i + 1 )) "$i"
    done
} > "$project"

trace_has() { [ "$(grep -cF -- "$2" "$trace" 2>/dev/null || true)" -ge "$1" ]; }
wait_trace() { wait_until "$3" "$1 lines with '$2' in the trace" trace_has "$1" "$2"; }
renewed="UaSession_ChannelConnectionStateChanged uStatus=0x0 event=3"
received="Received PublishResponse"

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - renewal" "$program" "$project"
wait_trace 1 "$received" 30
# The first renewal at 1.9 s, the second 2.25 s later.
wait_trace 2 "$renewed" 30
responses="$(grep -cF -- "$received" "$trace")"
wait_trace $(( responses + 10 )) "$received" 10
sleep 0.3
window_picture "$screenshot"
if grep -qE "ChannelConnectionStateChanged to Disconnected|connectionStatusChanged \\((ConnectionErrorApiReconnect|ServerShutdown)" "$trace"; then
    echo "the session lost its channel across the renewals" >&2
    exit 1
fi
echo "ok: $(grep -cF -- "$renewed" "$trace") renewals, $(grep -cF -- "$received" "$trace") publish responses"
