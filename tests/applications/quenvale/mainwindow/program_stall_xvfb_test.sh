#!/usr/bin/env bash
# The real program under a window manager (openbox) against a test server that stops
# answering (SIGSTOP) or holds its answers: one program run, a table of journeys. The
# program's event-loop probe (QUENVALE_STALL_LOG) writes every stall of its GUI thread
# longer than 100 ms; no journey may let the window wait 500 ms or more, Disconnect
# clicked while a call waits ends within 3 s, and once the server answers again the
# tree works again: a folder whose browse was cut, in its first Browse or in a
# BrowseNext, is browsed whole on the next expand (20,000 children); an attribute read,
# write and method call wait at the stopped server. The project has a devices,
# diagnostics, event, data logger (not started), trend and data access view open: a
# device page asked for while the server is stopped, and a reconnect after the server
# was gone long enough for the program to call the connection lost, after which the
# views get answers again (the server's log of requests and the screen show it).
# Usage: program_stall_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_view_test "$1" "$2" "$3" "$4"
server="$(cat "$5")"
services="$6"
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

out="$home/out"
mkdir -p "$out"
project="$home/stall.uap"
{
    printf '[Servers]\n1\\Name=Stall\n1\\DisplayName=Stall\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
    # The views, shown as tabs in the order of their names: Devices is in front.
    printf '[Documents]\nDevices\\DocumentType=Devices View\n'
    printf 'Diagnostics\\DocumentType=Server Diagnostics View\n'
    printf 'Events\\DocumentType=Event View\n'
    printf 'Events\\DocumentSettings\\1\\1\\Name=Server\nEvents\\DocumentSettings\\1\\1\\NodeId=i=2253\n'
    local_field=0
    for field in EventId EventType SourceName Time Message Severity; do
        printf 'Events\\DocumentSettings\\1\\1\\SelectClause\\%d=%s\n' "$local_field" "$field"
        local_field=$(( local_field + 1 ))
    done
    printf 'Logger\\DocumentType=Data Logger View\nLogger\\DocumentSettings\\ProjectServerId=1\n'
    printf 'Logger\\DocumentSettings\\OutputDir=%s\n' "$out"
    printf 'Logger\\DocumentSettings\\Nodes\\1\\NodeId="ns=1;s=Logger.Double"\nLogger\\DocumentSettings\\Nodes\\size=1\n'
    # Read every 2 s over the last hour, once started.
    printf 'Trend\\DocumentType=History Trend View\nTrend\\DocumentSettings\\CyclicUpdate=true\n'
    printf 'Trend\\DocumentSettings\\Timespan=01:00:00\nTrend\\DocumentSettings\\UpdateInterval=00:00:02\n'
    printf 'Trend\\DocumentSettings\\Items\\1\\0\\DisplayName=HistoryOdd\n'
    printf 'Trend\\DocumentSettings\\Items\\1\\0\\NodeId="ns=1;s=Demo.HistoryOdd"\n'
    printf 'Trend\\DocumentSettings\\Items\\1\\0\\Color=blue\nTrend\\DocumentSettings\\Items\\1\\0\\Stepped=false\n'
    printf 'Values\\DocumentType=Data Access View\n'
    printf 'Values\\DocumentSettings\\Items\\1\\1\\NodeId="ns=1;s=Logger.Double"\n'
    printf 'Values\\DocumentSettings\\Items\\1\\2\\NodeId="ns=1;s=Counters.0"\n'
} > "$project"

# No new line with TEXT in the trace for a second.
trace_still() { local lines; lines="$(log_lines "$1")"; sleep 1; [ "$(log_lines "$1")" = "$lines" ]; }
# Requests the server has taken of a kind (its service log names them).
requests() { grep -cF -- "\"name\":\"$1\"" "$services" 2>/dev/null || true; }
wait_requests() { wait_until "${3:-30}" "more than $2 $1s at the server" more_requests "$1" "$2"; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }
wait_log() { wait_until "${3:-30}" "more than $2 lines with '$1' in the trace" more_lines "$2" "$1" "$trace"; }
more_lines() { [ "$(grep -cF -- "$2" "$3" 2>/dev/null || true)" -gt "$1" ]; }

# The rows of the address space tree in this layout (window placed by openbox).
tree_x=223
expander_x=158
counters_y=482
demo_y=501
rebrowse_button="140 402"
# The attribute view: where the mouse wheel scrolls it, and there (scrolled six steps)
# the value of Demo.Byte.
attributes_wheel="900 300"
byte_value="1080 232"
# The device set of the devices view in front.
valve="484 290"
sensor="489 271"
# The views' nodes in the project tree (its Documents), whatever width the tab in
# front gives the dock.
document_x=150
trend_y=316
values_y=335
# In the trend's tab, the cyclic update's Start and the plot; in the data access
# view's, the values of its rows.
trend_start="772 353"
trend_plot="440x55+345+440"
values_area="300x40+500+185"

connected() { more_lines "$1" "<-- UaSession::connect" "$trace" || more_lines "$1" "Connected" "$trace"; }
browses() { log_lines "--> UaSession::browse "; }


# ---- the journeys ------------------------------------------------------------
failed=0
report=()
# Usage: journey NAME FUNCTION
journey() {
    local name="$1" from to worst verdict
    from="$(now_ms)"
    if ! "$2"; then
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
        verdict="FAILED"
        failed=1
    fi
    report+=("$name: longest stall $worst ms, $(( to - from )) ms in all: $verdict")
}

stopped_expand() {
    kill -STOP "$server"
    local before
    before="$(browses)"
    xdotool mousemove "$expander_x" "$counters_y" click 1
    wait_until 5 "the browse of Counters to start" more_lines "$before" "--> UaSession::browse " "$trace" \
        || { kill -CONT "$server"; return 1; }
    # Past the browse's time-out: a browse that held the window shows as a stall.
    sleep 4
    # Each stop stays shorter than the watchdog's read time-out (5 s): a longer one
    # makes the program doubt the connection, which greys the tree.
    kill -CONT "$server"
}
stopped_rebrowse() {
    xdotool mousemove "$tree_x" "$demo_y" click 1
    sleep 0.5
    kill -STOP "$server"
    local before
    before="$(browses)"
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $rebrowse_button click 1 \
        || { kill -CONT "$server"; return 1; }
    wait_until 5 "the rebrowse of Demo to start" more_lines "$before" "--> UaSession::browse " "$trace" \
        || { kill -CONT "$server"; return 1; }
    sleep 4
    kill -CONT "$server"
}
# A Disconnect clicked while a browse waits at the stopped server.
disconnect_waiting() {
    kill -STOP "$server"
    xdotool mousemove "$expander_x" "$counters_y" click 1
    sleep 0.3
    xdotool mousemove "$expander_x" "$counters_y" click 1
    sleep 0.3
    local before clicked ended
    before="$(log_lines "<-- UaSession::disconnect")"
    xdotool mousemove 195 83 click 1
    wait_window_type POPUP_MENU || return 1
    clicked="$(now_ms)"
    xdotool key d
    wait_until 10 "the disconnect to end" more_lines "$before" "<-- UaSession::disconnect" "$trace" || return 1
    ended="$(now_ms)"
    disconnect_ms=$(( ended - clicked ))
    [ "$disconnect_ms" -lt 3000 ] || { echo "Disconnect ended $disconnect_ms ms after the click" >&2; return 1; }
}
stopped_connect() {
    local before
    before="$(log_lines "--> UaDiscovery::getEndpoints")"
    menu 195 83 c
    wait_until 5 "the connect's endpoint look-up" more_lines "$before" "--> UaDiscovery::getEndpoints" "$trace" || return 1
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
    wait_until 30 "the tree after the connect" more_lines $(( before + 1 )) "--> UaSession::browse " "$trace" || return 1
    settle 10
    before="$(log_lines "--> UaSession::browseNext")"
    xdotool mousemove "$expander_x" "$counters_y" click 1
    # Counters' 20,000 children come 100 a call.
    wait_until 60 "Counters to be browsed again" more_lines $(( before + 198 )) "--> UaSession::browseNext" "$trace" \
        || return 1
    settle 10
}
# Counters browsed again (Rebrowse) and the server stopped after a few of the folder's
# BrowseNext calls: once it answers again, the next expand browses the folder whole.
cut_browse_next() {
    xdotool mousemove "$tree_x" "$counters_y" click 1
    # The references view browses the chosen folder too: its calls end first, so the
    # BrowseNext calls counted next are the tree's.
    wait_until 60 "the references of Counters" trace_still "--> UaSession::browseNext" || return 1
    local before
    before="$(log_lines "--> UaSession::browseNext")"
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $rebrowse_button click 1
    wait_until 30 "the rebrowse's BrowseNext calls" more_lines $(( before + 3 )) "--> UaSession::browseNext" "$trace" \
        || return 1
    local timed_out
    timed_out="$(log_lines "<-- UaSession::browseNext [status=0x8")"
    kill -STOP "$server"
    local cut
    cut=$(( $(log_lines "--> UaSession::browseNext") - before ))
    # Until the waiting BrowseNext has given up (its time-out is checked now and then).
    wait_until 10 "a BrowseNext to time out" more_lines "$timed_out" "<-- UaSession::browseNext [status=0x8" "$trace" \
        || { kill -CONT "$server"; return 1; }
    kill -CONT "$server"
    [ "$(log_lines "--> UaSession::browseNext")" -lt $(( before + 199 )) ] \
        || { echo "the rebrowse ended before the server stopped" >&2; return 1; }
    settle 10
    screen_picture "${screenshot%.png}-cut.png"
    before="$(log_lines "--> UaSession::browseNext")"
    echo "the rebrowse was cut after $cut BrowseNext calls" >&2
    # The cut leaves the folder closed; expanded again, it is browsed from the start.
    xdotool mousemove "$expander_x" "$counters_y" click 1
    wait_until 60 "Counters to be browsed whole again" more_lines $(( before + 198 )) "--> UaSession::browseNext" "$trace" \
        || return 1
    settle 10
    screen_picture "${screenshot%.png}-rebrowsed.png"
}
# Call... on Methods/Multiply while the server answers, then the call made with the
# server stopped; the tree is left as it was.
stopped_method_call() {
    # The tree as it first was: Counters (Root, Objects, Aliases, Counters) closed again.
    xdotool mousemove "$tree_x" 450 click 1
    settle
    xdotool key Home Down Down Down Left
    settle
    # Methods (the twelfth row: Root, Objects and its children in name order) opened,
    # and its sixth child, Multiply, chosen by keys wherever the rows lie.
    xdotool key Home Down Down Down Down Down Down Down Down Down Down Down Right
    settle 10
    xdotool key Down Down Down Down Down Down
    settle
    local multiply_y
    multiply_y="$(selected_y 180 415 600)"
    xdotool mousemove 239 "$multiply_y" click 3
    wait_window_type POPUP_MENU || return 1
    settle
    tap 284 $(( multiply_y + 37 ))
    local main="$window" before
    wait_window "Call Multiply on Methods" "$pid" || return 1
    local dialog="$window"
    window="$main"
    wait_focus "$dialog" || return 1
    settle
    xdotool mousemove --window "$dialog" 137 98 click 1 type 6
    xdotool mousemove --window "$dialog" 137 129 click 1 type 7
    kill -STOP "$server"
    before="$(log_lines "--> UaSession::call ")" \
        || { kill -CONT "$server"; return 1; }
    xdotool mousemove --window "$dialog" 248 295 click 1
    wait_until 5 "the call to start" more_lines "$before" "--> UaSession::call " "$trace" \
        || { kill -CONT "$server"; return 1; }
    sleep 4
    xdotool mousemove --window "$dialog" 334 295 click 1
    wait_no_window 'Call Multiply on Methods' || return 1
    kill -CONT "$server"
    # Methods closed again, and Root chosen.
    xdotool mousemove "$tree_x" "$multiply_y" click 1
    settle
    xdotool key Left Left Home
    settle
}
# Demo.Byte written through the attribute view's editor with the server stopped; once it
# answers, the next write reaches it.
write_byte() {
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $byte_value click --repeat 2 --delay 100 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type "$1"
    xdotool key Return
}
stopped_attribute_write() {
    # Demo (the fifth row) opened, its fourth child Byte chosen, and the attribute
    # view scrolled to the value.
    xdotool mousemove "$tree_x" 450 click 1
    settle
    xdotool key Home Down Down Down Down Right
    settle 10
    xdotool key Down Down Down Down
    settle 10
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $attributes_wheel click --repeat 6 5
    settle
    kill -STOP "$server"
    local before
    before="$(log_lines "--> UaSession::write ")"
    write_byte 77
    wait_until 5 "the write to start" more_lines "$before" "--> UaSession::write " "$trace" \
        || { kill -CONT "$server"; return 1; }
    sleep 4
    kill -CONT "$server"
    settle 10
    before="$(requests WriteRequest)"
    write_byte 78
    wait_requests WriteRequest "$before" || return 1
    settle 10
    screen_picture "${screenshot%.png}-write.png"
    # Demo closed again, and Root chosen.
    xdotool mousemove "$tree_x" 450 click 1
    settle
    xdotool key Home Down Down Down Down Left Home
    settle
}
# A device page (the valve's) asked for with the server stopped; once it answers, the
# sensor's page and the valve's again reach the server.
stopped_device_page() {
    kill -STOP "$server"
    local before
    before="$(log_lines "--> UaSession::translateBrowsePathsToNodeIds")"
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $valve click 1
    wait_until 5 "the device page's look-up" more_lines "$before" "--> UaSession::translateBrowsePathsToNodeIds" \
        "$trace" || { kill -CONT "$server"; return 1; }
    sleep 4
    kill -CONT "$server"
    settle 10
    before="$(requests TranslateBrowsePathsToNodeIdsRequest)"
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $sensor click 1
    settle 10
    # shellcheck disable=SC2086  # x y
    xdotool mousemove $valve click 1
    wait_requests TranslateBrowsePathsToNodeIdsRequest $(( before + 1 )) || return 1
    settle 10
    screen_picture "${screenshot%.png}-device.png"
}
# A view of the project tree's Documents brought to the front.
show_document() {
    xdotool mousemove "$document_x" "$1" click --repeat 2 --delay 100 1
    sleep 1
}
# The server gone (stopped) until the program calls the connection lost and tries to
# reconnect, then back: the window never waits, and afterwards the views get answers.
reconnect_with_views() {
    local lost connected publishes refreshes reads
    # The trend reads its history every 2 s; the data access view is in front.
    show_document "$trend_y"
    # shellcheck disable=SC2086  # x y
    tap $trend_start
    wait_requests HistoryReadRequest "$(requests HistoryReadRequest)" || return 1
    show_document "$values_y"
    lost="$(log_lines "(ConnectionErrorApiReconnect)")"
    connected="$(log_lines "connectionStatusChanged (Connected)")"
    kill -STOP "$server"
    # Two watchdog reads without answer (5 s apart, 5 s each) and the connection is lost.
    wait_until 60 "the connection to be called lost" more_lines "$lost" "(ConnectionErrorApiReconnect)" "$trace" \
        || return 1
    sleep 3
    publishes="$(requests PublishRequest)"
    refreshes="$(requests CallRequest)"
    reads="$(requests HistoryReadRequest)"
    kill -CONT "$server"
    wait_until 60 "the connection back" more_lines "$connected" "connectionStatusChanged (Connected)" "$trace" \
        || return 1
    # The subscriptions of the views publish again, the event view refreshes its
    # conditions and the values in front change.
    wait_requests PublishRequest $(( publishes + 5 )) || return 1
    wait_requests CallRequest "$refreshes" || return 1
    mark_screen "$values_area"
    wait_until 10 "the data access values to change" qv_changed || return 1
    # The trend reads its history again and plots it.
    wait_requests HistoryReadRequest "$reads" || return 1
    show_document "$trend_y"
    wait_until 10 "the trend's curve" curve_shown || return 1
    screen_picture "${screenshot%.png}-trend.png"
    show_document "$values_y"
}
curve_shown() {
    screen_picture "$qv_shots/plot.png" "$trend_plot"
    [ "$(colour_pixels "$qv_shots/plot.png" 'rgb(0,0,255)')" -gt 20 ]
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

journey "expand, server stopped" stopped_expand
journey "rebrowse, server stopped" stopped_rebrowse
journey "Disconnect while a browse waits" disconnect_waiting
journey "connect, server stopped" stopped_connect
journey "server answers again, cut browse browsed on expand (20,000 children)" answering_again
journey "attribute read, server stopped" stopped_attribute_read
journey "method call, server stopped" stopped_method_call
journey "attribute write, server stopped" stopped_attribute_write
journey "browse cut in BrowseNext, browsed whole on expand" cut_browse_next
journey "device page, server stopped" stopped_device_page
journey "reconnect with the views open" reconnect_with_views
window_picture "$screenshot"

quit_by_menu || failed=1
# What the program did, beside the picture, when a journey failed.
[ "$failed" -eq 0 ] || cp "$trace" "${screenshot%.png}-trace.log"
printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: every journey kept the window under $limit ms; Disconnect took ${disconnect_ms:-?} ms"
