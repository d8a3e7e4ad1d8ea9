#!/usr/bin/env bash
# The real program (built with AddressSanitizer in the test tree) under a window
# manager, against a test server that holds its answers while the user acts: one
# program run a case. Each case starts something that waits for the server (an
# expand, an attribute write through the editor), then takes away what it works on
# (Disconnect, Remove server, File > New) while the answer is held; the answer then
# comes. The program must go on without a sanitizer report and show the right thing
# afterwards (a picture of each case beside the test's). File > Quit during a held
# browse hides the window within 1 s, and the process ends within 3 s.
# Usage: program_reentry_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a)
set -euo pipefail
[ -z "${QV_XTRACE:-}" ] || set -x
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_view_test "$1" "$2" "$3" "$4"
server="$(cat "$5")"
services="$6"
mkdir -p "$screenshot"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
at_exit "kill $wm 2>/dev/null"
# The server must answer again whatever happened, for the other tests of its fixture.
holding=0
at_exit '[ "$holding" -eq 0 ] || kill -USR2 "$server" 2>/dev/null'
hold() { kill -USR2 "$server"; holding=1; }
release() { if [ "$holding" -eq 1 ]; then kill -USR2 "$server"; holding=0; fi; }

project="$home/reentry.uap"
{
    printf '[Servers]\n1\\Name=Held\n1\\DisplayName=Held\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
} > "$project"
# Calls give up after 3 s; nothing asks to save at the end.
printf 'General.SuppressSaveOnExit=true\nGeneral.BrowseTimeout=3000\nGeneral.CallTimeout=3000\n' >> "$config/quenvale.ini"

now_ms() { date +%s%3N; }
requests() { grep -cF -- "\"name\":\"$1\"" "$services" 2>/dev/null || true; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }
tree_x=223

# Once the program answers: its File menu opened and closed again.
responsive() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU 30 || return 1
    xdotool key Escape
    wait_no_window_type POPUP_MENU 30
}
sanitizer_report() { grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SEGV" "$err"; }

# A fresh program run with the project, its tree browsed.
start_case() {
    err="$home/$1.err"
    : > "$err"
    start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - reentry" \
        "$program" "$project" 2> "$err"
    wait_ready unconnected
    wait_until 60 "the address space to browse Objects" more_requests BrowseRequest 1
    settle 15
    # Root chosen in the tree.
    xdotool mousemove "$tree_x" 450 click 1
    settle
}
# Demo (the fifth row) opened by the keyboard, which starts its browse.
expand_demo() {
    local before
    before="$(requests BrowseRequest)"
    xdotool key Home Down Down Down Down Right
    wait_until 10 "the browse of Demo at the server" more_requests BrowseRequest "$before"
}
# Demo.Byte (Demo's fourth child) chosen and written through the attribute view's
# editor: the write waits at the server.
write_byte() {
    expand_demo || return 1
    settle 10
    xdotool key Down Down Down Down
    settle 10
    xdotool mousemove 900 300 click --repeat 6 5
    settle
    hold
    local before
    before="$(requests WriteRequest)"
    xdotool mousemove 1080 232 click --repeat 2 --delay 100 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type 77
    xdotool key Return
    wait_until 10 "the write at the server" more_requests WriteRequest "$before"
}
disconnect() { menu 195 83 d; }
remove_server() { menu 195 83 r; }
file_new() {
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU
    xdotool key n
    wait_no_window_type POPUP_MENU
}

failed=0
report=()
# Usage: case NAME START TAKE_AWAY
# START begins what waits (holding the server itself where it must answer first),
# TAKE_AWAY removes what it works on; then the server answers.
case_of() {
    local name="$1" picture
    picture="$screenshot/$(echo "$1" | tr -c 'a-z0-9\n' '-').png"
    start_case "$(echo "$1" | tr -c 'a-z0-9\n' '-')"
    if ! { "$2" && "$3"; }; then
        release
        report+=("$name: FAILED (see above)")
        failed=1
        stop_program
        return
    fi
    sleep 1
    release
    sleep 2
    local verdict=ok
    if ! responsive; then
        verdict="the program did not go on"
    elif sanitizer_report; then
        verdict="sanitizer report"
    fi
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        window_picture "$picture" || true
    fi
    if [ "$verdict" != ok ]; then
        failed=1
        sed -n '1,60p' "$err" >&2
    fi
    report+=("$name: $verdict")
    stop_program
}
hold_and_expand() { hold; expand_demo; }

case_of "expand + Disconnect" hold_and_expand disconnect
case_of "expand + Remove server" hold_and_expand remove_server
case_of "expand + File New" hold_and_expand file_new
case_of "attribute write + Disconnect" write_byte disconnect

# File > Quit while a browse waits: the window goes at once, the process soon after.
start_case quit
hold
expand_demo
xdotool key --window "$window" alt+f
wait_window_type POPUP_MENU
asked="$(now_ms)"
xdotool key q
wait_until 5 "the window to go" qv_no_window "Tarrowind Quenvale - The OPC Unified Architecture Client - reentry"
gone=$(( $(now_ms) - asked ))
wait_ended 20 || true
ended=$(( $(now_ms) - asked ))
release
wait "$pid" 2>/dev/null || true
pid=""
verdict=ok
# The disconnect, started first, ends the calls the server holds: the process ends within
# its bound, whatever else waited (the call time-out is 3 s).
if [ "$gone" -ge 1000 ] || [ "$ended" -ge 3000 ]; then verdict=FAILED; failed=1; fi
sanitizer_report && { verdict="sanitizer report"; failed=1; }
report+=("File > Quit during a held browse: window gone after $gone ms, process after $ended ms: $verdict")

printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: every case went on without a sanitizer report"
