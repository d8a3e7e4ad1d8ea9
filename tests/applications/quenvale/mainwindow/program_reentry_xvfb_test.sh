#!/usr/bin/env bash
# The real program (built with AddressSanitizer in the test tree) under a window
# manager, against a test server that holds its answers while the user acts: one
# program run a case. Each case starts something that waits for the server (an
# expand, an attribute write through the editor), then takes away what it works on
# (Disconnect, Remove server, File > New) while the answer is held; the answer then
# comes. The program must go on without a sanitizer report and show the right thing
# afterwards (a picture of each case beside the test's). File > Quit during a held
# browse hides the window within 1 s, and the process ends long before the calls' time-out.
# Usage: program_reentry_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a)
set -euo pipefail
[ -z "${QV_XTRACE:-}" ] || set -x
. "$(dirname "$0")/../../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
services="$6"
mkdir -p "$screenshot"

project="$home/reentry.uap"
{
    held_server
} > "$project"
# Calls give up after 3 s; nothing asks to save at the end.
printf 'General.SuppressSaveOnExit=true\nGeneral.BrowseTimeout=3000\nGeneral.CallTimeout=3000\n' >> "$config/quenvale.ini"

requests() { grep -cF -- "\"name\":\"$1\"" "$services" 2>/dev/null || true; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }
tree_x=223


# A project of the server and one document of a type, with its settings.
# Usage: document_project NAME TYPE [SETTING...]
document_project() {
    local file="$home/$1.uap" line
    cp "$project" "$file"
    printf '[Documents]\n%s\\DocumentType=%s\n' "$1" "$2" >> "$file"
    for line in "${@:3}"; do printf '%s\\DocumentSettings\\%s\n' "$1" "$line" >> "$file"; done
}
document_project Devices "Devices View"
document_project Trend "History Trend View"
document_project Events "Event View"
document_project Performance "Performance View"
mkdir -p "$home/logged"
document_project Logger "Data Logger View" ProjectServerId=1 "OutputDir=$home/logged" \
    'Nodes\1\NodeId="ns=1;s=Logger.Double"' 'Nodes\size=1'
document_project Diagnostics "Server Diagnostics View"

# A row of the address space chosen by a click, so that the tree takes the keys. On two
# busy cores a click could come before the tree's rows were made again, chose nothing, and
# left the keys to the highlight box: the click is made again until a row shows chosen.
qv_tree_row_chosen() {
    xdotool mousemove 170 450 click 1
    settle
    qv_selected_y 180 415 600
}
choose_tree_row() { wait_until 20 "a row of the address space chosen by a click" qv_tree_row_chosen; }
# A fresh program run with the project (or the document's, for a case whose name
# begins with the document's), its tree browsed.
start_case() {
    err="$home/$1.err"
    : > "$err"
    local name=reentry
    [ -z "${2:-}" ] || name="$2"
    start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - $name" \
        "$program" "$home/$name.uap" 2> "$err"
    wait_ready unconnected
    wait_until 60 "the address space to browse Objects" more_requests BrowseRequest 1
    settle 15
    # A row chosen in the tree, which takes the keys (x within the narrowest layout's).
    choose_tree_row
}
# Demo (the fifth row) opened by the keyboard, which starts its browse.
expand_demo() {
    local before
    before="$(requests BrowseRequest)"
    xdotool key Home Down Down Down Down Right
    wait_until 10 "the browse of Demo at the server" more_requests BrowseRequest "$before"
}
# Demo opened with the server answering, until its children show: the keys that follow
# must choose among them, not among Demo's siblings. A loaded window may show them after
# the screen held still for a moment, so the wait is for the tree's lower rows (the
# seventh to the ninth, below Demo and the row chosen before) to change.
open_demo() {
    mark_screen 200x60+150+531
    expand_demo || return 1
    wait_change 10 || return 1
    unmark_screen
}
# The chosen row opened by the keyboard, until its children show (see open_demo). The
# row may be the lowest one shown, its children then below the fold: the wait is for the
# tree's scroll bar, whose handle shrinks as the rows come.
open_chosen() {
    mark_screen 12x176+370+418
    xdotool key Right
    wait_change 10 || return 1
    unmark_screen
}
# Demo.Byte (Demo's fourth child) chosen and written through the attribute view's
# editor: the write waits at the server.
write_byte() {
    open_demo || return 1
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
    # A value the byte does not have yet: the same one again would write nothing.
    written=$(( written + 1 ))
    xdotool key ctrl+a
    xdotool type "$written"
    xdotool key Return
    wait_until 10 "the write at the server" more_requests WriteRequest "$before"
}
# Where the address space shows the row the keys chose.
chosen_y() { selected_y 180 415 600; }
# The context menu of the address space's row at y, its ENTRY-th entry taken by keys.
# Usage: context_entry Y ENTRY
context_entry() {
    xdotool mousemove "$tree_x" "$1" click 3
    wait_window_type POPUP_MENU || return 1
    local i
    for (( i = 0; i < $2; i++ )); do xdotool key Down; done
    xdotool key Return
    wait_no_window_type POPUP_MENU
}
# Demo opened, then browsed again by its context menu's Rebrowse.
rebrowse_demo() {
    open_demo || return 1
    settle 10
    local y before
    y="$(chosen_y)" || return 1
    hold
    before="$(requests BrowseRequest)"
    context_entry "$y" 1 || return 1
    wait_until 10 "the rebrowse at the server" more_requests BrowseRequest "$before"
}
# Call... on Methods/Multiply (Methods the thirteenth row, Multiply its sixth child):
# the dialog shows at once and reads its names at the server; it is closed again
# while they wait.
call_multiply() {
    xdotool key Home Down Down Down Down Down Down Down Down Down Down Down Down
    settle 10
    open_chosen || return 1
    xdotool key Down Down Down Down Down Down
    settle 10
    local y before
    y="$(chosen_y)" || return 1
    hold
    before="$(requests ReadRequest)"
    context_entry "$y" 2 || return 1
    wait_until 10 "the method dialog's reads at the server" more_requests ReadRequest "$before" || return 1
    wait_window_type DIALOG || return 1
    xdotool key Escape
    wait_no_window_type DIALOG
}
# "Read to local file..." of Files/ReadOnly (Files the ninth row, ReadOnly its third
# child) into a new file: the transfer's Open waits at the server. What takes it away
# comes by the keyboard, before the transfer's progress dialog shows.
read_file() {
    xdotool key Home Down Down Down Down Down Down Down Down
    settle 10
    open_chosen || return 1
    xdotool key Down Down Down
    settle 10
    local y before main="$window"
    y="$(chosen_y)" || return 1
    # The entries show once the program knows the node is a file.
    wait_until 10 "the file entries of the context menu" file_entries "$y" || return 1
    xdotool key Down Down Return
    wait_window "Save File" "$pid" || return 1
    wait_focus "$window" || return 1
    window="$main"
    hold
    before="$(requests CallRequest)"
    xdotool type "$home/copy.bin"
    xdotool key Return
    wait_until 10 "the file's Open at the server" more_requests CallRequest "$before"
}
# The transfer then fails, which a box says: the read's failure, and its Close's
# after it when the read had opened the file.
transfer_failed() {
    sleep 1
    release
    local main="$window" boxes=0
    wait_window "File Transfer Failed" "$pid" || return 1
    while [ -n "$window" ]; do
        boxes=$(( boxes + 1 ))
        [ "$boxes" -le 2 ] || { echo "more than two boxes for one failed transfer" >&2; return 1; }
        # Return by the keyboard itself, once the box has the focus: a key given a
        # window goes by the keyboard only while that window has the focus, so the
        # press that closes the box would leave Return held down, and the next case's
        # Return (the context menu's) would be lost.
        wait_focus "$window" || return 1
        xdotool key Return
        wait_until 15 "the box to close" box_gone "$window" || return 1
        next_box
    done
    window="$main"
}
box_gone() { ! xdotool search --onlyvisible --name '^File Transfer Failed$' 2>/dev/null | grep -qx "$1"; }
# The next box, which comes within 2 s when it comes; sets window, empty when none.
next_box() {
    local i
    for (( i = 0; i < 20; i++ )); do
        qv_has_window "File Transfer Failed" && return 0
        sleep 0.1
    done
    window=""
}
# The height of the open context menu.
popup_height() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^quenvale$' 2>/dev/null); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU; then
            xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: [0-9]*x//p'
            return 0
        fi
    done
    return 1
}
# The context menu of the row at y opened, left open when it has the file entries.
file_entries() {
    xdotool mousemove "$tree_x" "$1" click 3
    wait_window_type POPUP_MENU || return 1
    [ "$(popup_height)" -ge 60 ] && return 0
    xdotool key Escape
    wait_no_window_type POPUP_MENU
    sleep 0.5
    return 1
}
disconnect_now() { xdotool key --window "$window" alt+s d && transfer_failed; }
remove_server_now() { xdotool key --window "$window" alt+s r && transfer_failed; }
written=76
disconnect() { menu 195 83 d; }
remove_server() { menu 195 83 r; }
file_new() {
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU
    xdotool key n
    wait_no_window_type POPUP_MENU
}

# The watchdog's read waits too: the program calls the connection doubtful and greys
# the address space (its folders lose their blue).
tree_blue() {
    screen_picture "$qv_shots/tree.png" 200x150+135+420
    [ "$(colour_pixels "$qv_shots/tree.png" 'rgb(114,159,207)')" -gt 20 ]
}
watchdog() { wait_until 20 "the watchdog to grey the address space" not tree_blue; }
not() { ! "$@"; }

# The document (the project's only one, the first row below Documents) removed by
# Document > Remove.
remove_document() {
    tap 150 240
    menu 265 83 r
}
# A device of the devices view: Pump chosen, then browsed again by its context menu's
# Rebrowse; or Valve clicked, whose device page looks up its sets.
rebrowse_pump() {
    xdotool mousemove 485 252 click 1
    settle 10
    hold
    local before
    before="$(requests BrowseRequest)"
    xdotool mousemove 485 252 click 3
    wait_window_type POPUP_MENU || return 1
    # Its only entry, clicked: keys may come before the menu takes them.
    settle
    xdotool mousemove 545 264 click 1
    wait_no_window_type POPUP_MENU || return 1
    wait_until 10 "the rebrowse of Pump at the server" more_requests BrowseRequest "$before"
}
click_valve() {
    hold
    local before
    before="$(requests TranslateBrowsePathsToNodeIdsRequest)"
    xdotool mousemove 485 290 click 1
    wait_until 10 "the device page's look-up at the server" more_requests TranslateBrowsePathsToNodeIdsRequest "$before"
}
# A node of the address space dragged from X Y onto a view at X Y; the view's reads
# wait at the server.
# Usage: drop_node X1 Y1 X2 Y2 REQUEST
drop_node() {
    hold
    local before
    before="$(requests "$5")"
    drag "$1" "$2" "$3" "$4" || return 1
    wait_until 10 "the view's $5 at the server" more_requests "$5" "$before"
}
drop_on_trend() { drop_node 200 482 375 290 ReadRequest; }                          # Counters
drop_on_events() { drop_node 175 558 450 250 ReadRequest; }                         # Events
drop_on_performance() {
    # HistoryOdd (the tenth row), a variable: a folder would ask first.
    xdotool key Home Down Down Down Down Down Down Down Down Down
    settle 10
    local y
    y="$(selected_y 150 415 600)" || return 1
    drop_node 176 "$y" 520 500 ReadRequest
}
# The data logger's Start, below its settings (the view scrolled to its end).
start_logger() {
    xdotool mousemove 790 560 click --repeat 5 --delay 100 1
    settle
    hold
    local before
    before="$(requests CreateSubscriptionRequest)"
    xdotool mousemove 647 568 click 1
    wait_until 10 "the logger's subscription at the server" more_requests CreateSubscriptionRequest "$before"
}
# The session diagnostics read again (their page's refresh).
reread_sessions() {
    xdotool mousemove 673 219 click 1
    settle 10
    hold
    local before
    before="$(wc -l < "$services")"
    xdotool mousemove 702 252 click 1
    wait_until 10 "the diagnostics' calls at the server" more_lines "$before" . "$services"
}

failed=0
report=()
# Usage: case NAME START TAKE_AWAY [DOCUMENT [GO_ON]]
# START begins what waits (holding the server itself where it must answer first),
# TAKE_AWAY removes what it works on; then the server answers. With DOCUMENT the
# program opens the project of that document alone; with GO_ON (after a Disconnect)
# the next case connects again in the same run.
case_of() {
    local name="$1" picture file
    file="$(echo "$1" | tr 'A-Z' 'a-z' | tr -c 'a-z0-9\n' '-')"
    picture="$screenshot/$file.png"
    if [ -n "$pid" ]; then connect_again; else start_case "$file" "${4:-}"; fi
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
    [ -n "${5:-}" ] && [ "$verdict" = ok ] || stop_program
}
# After a Disconnect, the next case goes on in the same program run: Server > Connect,
# and the tree browsed again.
connect_again() {
    local before
    before="$(requests BrowseRequest)"
    menu 195 83 c
    wait_until 60 "the address space to browse again" more_requests BrowseRequest $(( before + 1 ))
    settle 15
    choose_tree_row
}
hold_and_expand() { hold; expand_demo; }

case_of "expand + Disconnect" hold_and_expand disconnect "" go_on
case_of "expand + Remove server" hold_and_expand remove_server
case_of "expand + File New" hold_and_expand file_new
case_of "attribute write + Disconnect" write_byte disconnect "" go_on
case_of "attribute write + watchdog" write_byte watchdog
case_of "Call... + Disconnect" call_multiply disconnect "" go_on
case_of "Call... + Remove server" call_multiply remove_server
case_of "Rebrowse + Disconnect" rebrowse_demo disconnect "" go_on
case_of "Rebrowse + Remove server" rebrowse_demo remove_server
case_of "Read to local file... + Disconnect" read_file disconnect_now
case_of "Read to local file... + Remove server" read_file remove_server_now
case_of "Devices Rebrowse + Disconnect" rebrowse_pump disconnect Devices go_on
case_of "Devices Rebrowse + Remove server" rebrowse_pump remove_server Devices
case_of "device click + Remove document" click_valve remove_document Devices
case_of "trend drop + Remove document" drop_on_trend remove_document Trend
case_of "event view drop + Remove document" drop_on_events remove_document Events
case_of "performance drop + Remove document" drop_on_performance remove_document Performance
case_of "data logger Start + Remove document" start_logger remove_document Logger
case_of "diagnostics reread + Remove document" reread_sessions remove_document Diagnostics

# File > Quit while a browse waits: the window goes at once, the process soon after.
# The time is the program's: LeakSanitizer's scan at its exit, which a user's build does
# not make, is left out (the cases above check for leaks). The calls here give up only
# after 20 s, so that an end within the bound is the disconnect's (its 1 s grace, then
# the channel closed), not a time-out's, also on two busy cores, where the end with its
# grace took 3.3 s.
sed -i -E 's/^(General\.(Browse|Call)Timeout)=3000$/\1=20000/' "$config/quenvale.ini"
[ "$(grep -cE '^General\.(Browse|Call)Timeout=20000$' "$config/quenvale.ini")" -eq 2 ] \
    || { echo "FAILED: the quit case's time-outs are not in $config/quenvale.ini" >&2; exit 1; }
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" start_case quit
hold
expand_demo
xdotool key --window "$window" alt+f
wait_window_type POPUP_MENU
asked="$(now_ms)"
xdotool key q
wait_until 5 "the window to go" qv_no_window "Tarrowind Quenvale - The OPC Unified Architecture Client - reentry"
gone=$(( $(now_ms) - asked ))
wait_ended 30 || true
ended=$(( $(now_ms) - asked ))
release
wait "$pid" 2>/dev/null || true
pid=""
verdict=ok
# The disconnect, started first, ends the calls the server holds: the process ends well
# before the calls' 20 s time-out, whatever else waited.
if [ "$gone" -ge 1000 ] || [ "$ended" -ge 8000 ]; then verdict=FAILED; failed=1; fi
sanitizer_report && { verdict="sanitizer report"; failed=1; }
report+=("File > Quit during a held browse: window gone after $gone ms, process after $ended ms: $verdict")

printf '%s\n' "${report[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "ok: every case went on without a sanitizer report"
