#!/usr/bin/env bash
# The real program under a window manager with two servers: Kept answers, Held holds
# its answers (SIGUSR2) while a browse of its address space waits. Server > Remove on
# Kept, and then File > Quit, must not wait for Held's call: the program's event-loop
# probe (QUENVALE_STALL_LOG, which runs until the window goes) sees no stall of 300 ms
# or more in either, Kept's session closes at once, the window goes at once at Quit
# and the process soon after. The calls give up only after 20 s, so a wait for Held's
# call shows as a stall of seconds.
# Usage: program_remove_held_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI HELDURLFILE HELDPIDFILE KEPTURLFILE
#        (under xvfb-run -a)
set -euo pipefail
[ -z "${QV_XTRACE:-}" ] || set -x
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
kept_url="$(sed 's/127\.0\.0\.1/localhost/' "$6")"
limit=300
stalls="$home/stalls.log"
trace="$home/trace.log"
: > "$stalls"
export QUENVALE_STALL_LOG="$stalls"
printf 'General.SuppressSaveOnExit=true\nGeneral.BrowseTimeout=20000\nGeneral.CallTimeout=20000\n' >> "$config/quenvale.ini"
printf 'Trace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' "$trace" >> "$config/quenvale.ini"

project="$home/removeheld.uap"
{
    printf '[Servers]\n1\\Name=Kept\n1\\DisplayName=Kept\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$kept_url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
    printf '2\\Name=Held\n2\\DisplayName=Held\n2\\Connected=true\n2\\ProjectServerId=2\n'
    printf '2\\ServerUrl=%s\n2\\MessageSecurityMode=1\n' "$url"
    printf '2\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n2\\UserTokenType=0\n'
} > "$project"

browses() { log_lines "--> UaSession::browse "; }
disconnects() { log_lines "<-- UaSession::disconnect"; }

# The project tree's rows of the two servers, and in the address space the expander of
# Objects' child Server, whose expand browses it.
kept_row="228 202"
held_row="228 221"
server_expander="158 520"


start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - removeheld" "$program" "$project"
wait_ready unconnected
# Both sessions up: each has browsed its Root and Objects.
wait_until 60 "both address spaces browsed" more_lines 3 "--> UaSession::browse " "$trace"
settle 15

failed=0
report=()
# Held's address space, and a browse there whose answer Held keeps. Which row the
# program chose after the connects depends on which came last: Kept first, so that
# choosing Held changes the screen.
# shellcheck disable=SC2086  # x y
tap $kept_row
settle 10
# shellcheck disable=SC2086  # x y
click $held_row
settle 10
hold
before="$(browses)"
# shellcheck disable=SC2086  # x y
xdotool mousemove $server_expander click 1
wait_until 10 "the browse of Server at Held" more_lines "$before" "--> UaSession::browse " "$trace"
# Kept chosen (its page shown) and removed while Held's browse waits.
# shellcheck disable=SC2086  # x y
click $kept_row
settle 10
before="$(disconnects)"
from="$(now_ms)"
menu 195 83 r
wait_until 10 "Kept's disconnect to end" more_lines "$before" "<-- UaSession::disconnect" "$trace" || failed=1
removed=$(( $(now_ms) - from ))
responsive || { echo "the window did not answer after the removal" >&2; failed=1; }
worst="$(worst_stall "$from" "$(now_ms)")"
verdict=ok
if [ "$worst" -ge "$limit" ] || [ "$removed" -ge 5000 ]; then verdict=FAILED; failed=1; fi
report+=("Server > Remove while the other server holds a browse: Kept's session closed after $removed ms, longest stall $worst ms: $verdict")
settle 10
window_picture "$screenshot"
screen_picture "${screenshot%.png}-screen.png"

# File > Quit while Held still keeps the browse's answer: the window goes at once, and
# the process ends with Held's disconnect (its grace, then the channel closed).
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" alt+f
wait_window_type POPUP_MENU
from="$(now_ms)"
xdotool key q
wait_until 5 "the window to go" qv_no_window "Tarrowind Quenvale - The OPC Unified Architecture Client - removeheld" \
    || failed=1
gone=$(( $(now_ms) - from ))
wait_ended 30 || failed=1
ended=$(( $(now_ms) - from ))
worst="$(worst_stall "$from" "$(now_ms)")"
release
rc=0
wait "$pid" || rc=$?
pid=""
verdict=ok
if [ "$worst" -ge "$limit" ] || [ "$gone" -ge 1000 ] || [ "$ended" -ge 8000 ] || [ "$rc" -ne 0 ]; then
    verdict=FAILED
    failed=1
fi
report+=("File > Quit while the other server holds a browse: window gone after $gone ms, process after $ended ms (exit code $rc), longest stall $worst ms: $verdict")

printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: the window never waited for the other server's call"
