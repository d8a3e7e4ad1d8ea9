#!/usr/bin/env bash
# The real program under a window manager against a test server that holds its answers
# on a signal, one run for each of five views live there: the event view, the image
# viewer, the performance view's subscribe test, the server diagnostics and a running
# data logger. Each run: Server > Disconnect with the server answering, Connect; a
# Disconnect while the server holds the teardown's first call, Connect; a Remove while
# it holds it. The log, saved through its Save button, names the server in every line
# (none says "Unknown Server", the lines of the removed server's teardown among them),
# File > Quit ends with code 0 and the sanitizers report nothing; the image viewer logs no
# failed deletion of its subscription, which the session's end deletes itself. Pictures of each view
# live (-VIEW-live.png) and after the removal (-VIEW.png).
# Usage: program_teardown_names_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG [VIEW...]
#        (VIEW: events image perf diag logger, all by default; under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
[ -z "${QV_XTRACE:-}" ] || set -x
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
servicelog="$6"
shift 6
views=("$@")
[ ${#views[@]} -gt 0 ] || views=(events image perf diag logger)
trace="$home/trace.log"
{
    printf 'General.SuppressSaveOnExit=true\nPerformancePlugin.EnableSubscribeTest=true\n'
    printf 'Trace.SDKTraceEnabled=true\nTrace.SDKTraceLevel=ProgramFlow\nTrace.Filename=%s\n' "$trace"
} >> "$config/quenvale.ini"
# Every run starts from this configuration: the layout a run saves would move what the
# clicks aim at.
cp "$config/quenvale.ini" "$home/base.ini"
out="$home/logged"
mkdir -p "$out"
# The views show what moves by themselves (frame rates, counters, values).
moving_area 565x440+282+160
title="Tarrowind Quenvale - The OPC Unified Architecture Client - teardown"

# The project: the server and the one view, set up to be live once connected.
project_of() {
    held_server
    printf '[Documents]\n'
    case "$1" in
    events)
        printf 'Events\\DocumentType=Event View\n'
        printf 'Events\\DocumentSettings\\1\\1\\Name=Server\nEvents\\DocumentSettings\\1\\1\\NodeId=i=2253\n'
        local i=0 field
        for field in EventId EventType SourceName Time Message Severity; do
            printf 'Events\\DocumentSettings\\1\\1\\SelectClause\\%d=%s\n' "$i" "$field"
            i=$(( i + 1 ))
        done ;;
    image)
        printf 'Image\\DocumentType=Image Viewer\nImage\\DocumentSettings\\ProjectServerId=1\n'
        printf 'Image\\DocumentSettings\\NodeId="ns=1;s=Images.Live"\n' ;;
    perf)
        printf 'Perf\\DocumentType=Performance View\n'
        local key
        for key in AllEnabled ReadEnabled WriteEnabled ReadRegEnabled WriteRegEnabled MonitoredEnabled DurationEnabled; do
            printf 'Perf\\DocumentSettings\\%s=false\n' "$key"
        done
        printf 'Perf\\DocumentSettings\\SubscribeEnabled=true\nPerf\\DocumentSettings\\CyclesEnabled=true\n'
        printf 'Perf\\DocumentSettings\\Cycles=999999\nPerf\\DocumentSettings\\NodeCounts=2\n'
        printf 'Perf\\DocumentSettings\\NodeModel\\Server=1\n'
        printf 'Perf\\DocumentSettings\\NodeModel\\Nodes\\0="ns=1;s=Counters.0"\n'
        printf 'Perf\\DocumentSettings\\NodeModel\\Nodes\\1="ns=1;s=Counters.1"\n' ;;
    diag)
        printf 'Diagnostics\\DocumentType=Server Diagnostics View\n' ;;
    logger)
        printf 'Logger\\DocumentType=Data Logger View\nLogger\\DocumentSettings\\ProjectServerId=1\n'
        printf 'Logger\\DocumentSettings\\OutputDir=%s\n' "$out"
        printf 'Logger\\DocumentSettings\\Nodes\\1\\NodeId="ns=1;s=Logger.Double"\n'
        printf 'Logger\\DocumentSettings\\Nodes\\size=1\n' ;;
    esac
}

# The requests by which a view is live: its monitored items made at the server.
items_of() {
    case "$1" in
    events) echo '"name":"CreateMonitoredItemsRequest".*"nodeId":"ns=0;i=2253".*"attributeId":12' ;;
    image) echo '"name":"CreateMonitoredItemsRequest".*Images\.Live' ;;
    perf) echo '"name":"CreateMonitoredItemsRequest".*Counters\.0' ;;
    diag) echo '"name":"CreateMonitoredItemsRequest".*"nodeId":"ns=0;i=2277".*"nodeId":"ns=0;i=2285"' ;;
    logger) echo '"name":"CreateMonitoredItemsRequest".*Logger\.Double' ;;
    esac
}
more_requests() { [ "$(lines "$1" "$servicelog")" -gt "$2" ]; }
# Where the clicks go in the layout a fresh configuration gives each view: the
# performance view's Start Test, the data logger's scroll bar (down to its Runtime
# group) and its Start.
perf_start="789 355"
logger_scroll="789 582"
logger_start="647 568"

# Usage: go_live VIEW ITEMS (ITEMS: the view's item requests before)
go_live() {
    case "$1" in
    # The event view's items come after the address space's own for model changes,
    # which watch the same notifier.
    events) wait_until 60 "the event view's items" more_requests "$(items_of events)" $(( $2 + 1 )) || return 1 ;;
    perf)
        # shellcheck disable=SC2086  # x y
        click $perf_start ;;
    logger)
        # The run resumes by itself at a reconnect; Start is pressed once.
        if [ ! -s "$out/tagconfig.txt" ]; then
            # shellcheck disable=SC2086  # x y
            xdotool mousemove $logger_scroll click --repeat 10 --delay 100 1
            settle
            # shellcheck disable=SC2086  # x y
            tap $logger_start
        fi ;;
    esac
    wait_until 60 "the $1 view's items at the server" more_requests "$(items_of "$1")" "$2" || return 1
    local publishes
    publishes="$(lines '"name":"PublishRequest"' "$servicelog")"
    wait_until 30 "Publish requests" more_requests '"name":"PublishRequest"' $(( publishes + 1 ))
}

teardown_calls='"name":"(DeleteMonitoredItems|DeleteSubscriptions|CloseSession)Request"'
# Usage: teardown KEY HELD  (KEY: d Disconnect, r Remove; HELD: yes, no)
teardown() {
    local calls ends pattern="<-- UaSession::disconnect"
    [ "$1" = d ] || pattern="<-- Dtor UaSession"
    calls="$(lines "$teardown_calls" "$servicelog")"
    ends="$(log_lines "$pattern")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    [ "$2" = no ] || hold
    xdotool key --window "$window" alt+s "$1"
    if [ "$2" = yes ]; then
        wait_until 30 "the teardown's first call at the server" more_requests "$teardown_calls" "$calls" || return 1
        release
    fi
    wait_until 60 "the teardown to end" more_lines "$ends" "$pattern" "$trace" || return 1
    responsive
}
# Usage: reconnect VIEW
reconnect() {
    local items
    items="$(lines "$(items_of "$1")" "$servicelog")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --window "$window" alt+s c
    go_live "$1" "$items"
}

failed=0
report=()
for view in "${views[@]}"; do
    err="$home/$view.err"
    cp "$home/base.ini" "$config/quenvale.ini"
    project="$home/teardown.uap"
    project_of "$view" > "$project"
    rm -f "$out/tagconfig.txt"
    : > "$trace"
    items="$(lines "$(items_of "$view")" "$servicelog")"
    start_program "$title" "$program" "$project" 2> "$err"
    wait_ready
    verdict=ok
    if go_live "$view" "$items"; then
        window_picture "${screenshot%.png}-$view-live.png"
        teardown d no && reconnect "$view" && teardown d yes && reconnect "$view" && teardown r yes \
            || verdict="FAILED (see above)"
    else
        verdict="not live"
    fi
    # Lines a view logs a moment after the teardown reach the log's table.
    settle 10
    saved="$home/$view.log"
    save_log 164 637 "$saved" || verdict="log not saved"
    window_picture "${screenshot%.png}-$view.png" || true
    rc=0
    quit_by_menu "$window" || { rc=1; stop_program; }
    unknown="$(grep -c '| Unknown Server ' "$saved" || true)"
    named="$(grep -c "| Held  *| Connection status of server 'Held' changed to 'Disconnected'" "$saved" || true)"
    red="$(grep -cE 'failed|\[ret = Bad|Error' "$saved" || true)"
    ownfail=0
    [ "$view" != image ] || ownfail="$(grep -c 'DeleteSubscription failed' "$saved" || true)"
    sanitizer=none
    if sanitizer_report; then sanitizer=REPORTED; sed -n '1,60p' "$err" >&2; fi
    if [ "$verdict" != ok ] || [ "$rc" -ne 0 ] || [ "$unknown" -gt 0 ] || [ "$named" -lt 3 ] || [ "$ownfail" -gt 0 ] \
        || [ "$sanitizer" != none ]; then
        failed=1
        verdict="${verdict/#ok/FAILED}"
        cp "$saved" "${screenshot%.png}-$view.log" 2>/dev/null || true
        cp "$err" "${screenshot%.png}-$view.err" 2>/dev/null || true
    fi
    quit=yes
    [ "$rc" -eq 0 ] || quit=no
    report+=("$view: $verdict; Quit ok $quit; sanitizers: $sanitizer; 'Unknown Server' lines $unknown;\
 Disconnected lines naming Held $named of 3; lines with failed/Error $red")
done

printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: five views through Disconnects and a Remove, every line named its server"
