#!/usr/bin/env bash
# The real program under a window manager starts a data logger view while the test
# server holds its answers: as soon as its subscription waits at the server the view
# shows the run (status and Start as they are once the run stands, not as they were
# stopped), and a second click on Start asks nothing more. Once the answers come the
# run stands with one subscription, and Stop shows the stopped view again. Pictures
# during the held start and of the running view.
# Usage: dataloggerstart_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
servicelog="$6"

out="$home/logged"
mkdir -p "$out"
project="$home/logger.uap"
{
    held_server
    printf '[Documents]\nLogger\\DocumentType=Data Logger View\nLogger\\DocumentSettings\\ProjectServerId=1\n'
    printf 'Logger\\DocumentSettings\\OutputDir=%s\n' "$out"
    printf 'Logger\\DocumentSettings\\Nodes\\1\\NodeId="ns=1;s=Logger.Double"\nLogger\\DocumentSettings\\Nodes\\size=1\n'
} > "$project"
printf 'General.SuppressSaveOnExit=true\n' >> "$config/quenvale.ini"

requests() { lines "\"name\":\"$1\"" "$servicelog"; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }
# The run's status text and its Start button, below the settings.
status_area=75x20+700+530
start_area=80x24+607+556
# Usage: take NAME (pictures of both areas as they are now)
take() {
    screen_picture "$qv_shots/$1-status.png" "$status_area"
    screen_picture "$qv_shots/$1-start.png" "$start_area"
}
# Usage: same A B (both areas alike in the pictures A and B)
same() {
    ! qv_differ "$qv_shots/$1-status.png" "$qv_shots/$2-status.png" \
        && ! qv_differ "$qv_shots/$1-start.png" "$qv_shots/$2-start.png"
}
differs() {
    qv_differ "$qv_shots/$1-status.png" "$qv_shots/$2-status.png" \
        && qv_differ "$qv_shots/$1-start.png" "$qv_shots/$2-start.png"
}
stopped_again() { take now; same now stopped; }
running_shown() { take running; differs running stopped; }

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - logger" "$program" "$project"
wait_ready
# The view turned down to its end, where Start is.
xdotool mousemove 790 560 click --repeat 5 --delay 100 1
settle
take stopped

hold
n="$(requests CreateSubscriptionRequest)"
tap 647 568
wait_until 10 "the logger's subscription at the server" more_requests CreateSubscriptionRequest "$n"
# Nothing moves while the server holds its answers.
settle 10
take held
window_picture "${screenshot%.png}-held.png"
tap 647 568
release
# The run stands: the tag list is written once the monitored items are made. Its
# counters move from now on, so the screen never holds still.
wait_until 20 "the tag list of the run" test -s "$out/tagconfig.txt"
xdotool mousemove 1270 890
wait_until 10 "the running view" running_shown
window_picture "$screenshot"
differs held stopped || { echo "the held start showed as stopped" >&2; exit 1; }
same held running || { echo "the held start did not show as the run does" >&2; exit 1; }
[ "$(requests CreateSubscriptionRequest)" -eq $(( n + 1 )) ] ||
    { echo "the second Start asked for a subscription too" >&2; exit 1; }
# Stop: the view as it was before the start.
tap 733 568
wait_until 20 "the stopped view" stopped_again
echo "ok: the held start showed as running and refused a second Start; pictures in ${screenshot%.png}-held.png and $screenshot"
