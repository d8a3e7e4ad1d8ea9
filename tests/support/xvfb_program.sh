# shellcheck shell=bash disable=SC2034  # sets variables for the scripts that source it
# Sourced by the program tests that run the real program under Xvfb: a fresh
# profile, the program started and stopped, and waits on what the program, the
# screen and the test server show. Every wait is bounded: a test that does not
# see what it waits for fails with a message saying what it waited for.

# A service call the program makes on the GUI thread ends it (and so fails the test).
export QUENVALE_GUI_THREAD_CALLS=abort

# Commands run when the script ends, the last registered first.
qv_exit_commands=()
qv_run_exit_commands() {
    local i
    stop_program
    for (( i = ${#qv_exit_commands[@]} - 1; i >= 0; i-- )); do
        eval "${qv_exit_commands[$i]}" || true
    done
}
trap qv_run_exit_commands EXIT
# Usage: at_exit COMMAND   (a line of shell, run by eval)
at_exit() { qv_exit_commands+=("$1"); }

# The test's files (profile, projects, pictures) on a memory file system where there
# is one: the program syncs its settings and files on the GUI thread, and a loaded
# machine's disk is not what a bound measures.
if [ -d /dev/shm ] && [ -w /dev/shm ] && qv_tmp="$(mktemp -d -p /dev/shm qv-XXXXXX 2>/dev/null)"; then
    export TMPDIR="$qv_tmp"
    at_exit 'rm -rf "$qv_tmp"'
fi

# Pictures of the screen the waits compare, in a folder of the script's own.
qv_shots="$(mktemp -d)"
at_exit 'rm -rf "$qv_shots"'
pid=""

# What the screen showed when a wait timed out, next to the test's picture.
qv_timeout_picture() {
    [ -n "${screenshot:-}" ] || return 0
    local picture="${screenshot%.png}"
    [ -d "$screenshot" ] && picture="$screenshot/screen"
    import -window root "$picture-timeout.png" 2>/dev/null && echo "the screen then: $picture-timeout.png" >&2
}

# Runs COMMAND every tenth of a second until it succeeds; fails after SECONDS with
# "timed out ... waiting for WHAT", or at once when the program (pid, when set) ended.
# Usage: wait_until SECONDS WHAT COMMAND [ARGUMENT...]
wait_until() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$(( $(date +%s%N) + seconds * 1000000000 ))
    while ! "$@"; do
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended while the test waited for $what" >&2
            return 1
        fi
        if [ "$(date +%s%N)" -ge "$deadline" ]; then
            echo "timed out after $seconds s waiting for $what" >&2
            qv_timeout_picture
            return 1
        fi
        sleep 0.1
    done
}

# Lines of FILE that match the pattern (grep -E), 0 when none or no file.
# Usage: lines PATTERN FILE
lines() { grep -cE -- "$1" "$2" 2>/dev/null || true; }
# Succeeds when FILE has more than COUNT lines matching PATTERN.
# Usage: more_lines COUNT PATTERN FILE
more_lines() { [ "$(lines "$2" "$3")" -gt "$1" ]; }
# Waits up to SECONDS until FILE has more than COUNT lines matching PATTERN.
# Usage: wait_lines SECONDS COUNT PATTERN FILE
wait_lines() { wait_until "$1" "more than $2 lines with '$3' in $4" more_lines "$2" "$3" "$4"; }

# The first visible window whose title matches the pattern (anchored), or nothing.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
qv_has_window() { window="$(visible_window "$1")"; [ -n "$window" ]; }
qv_no_window() { [ -z "$(visible_window "$1")" ]; }

# Waits up to 30 s for the first visible window whose title matches the pattern
# (anchored) while process pid runs; sets window, fails when none shows.
# Usage: wait_window PATTERN PID
wait_window() {
    window=""
    local saved="$pid"
    pid="$2"
    wait_until 30 "a window titled '$1'" qv_has_window "$1" || { pid="$saved"; return 1; }
    pid="$saved"
}
# Waits up to SECONDS (default 15) until no visible window matches the title.
# Usage: wait_no_window PATTERN [SECONDS]
wait_no_window() { wait_until "${2:-15}" "the window '$1' to close" qv_no_window "$1"; }

# Waits up to 10 s until window WINDOW has the keyboard focus, so keys reach it.
# Usage: wait_focus WINDOW
qv_focused() { [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]; }
wait_focus() { wait_until 10 "window $1 to take the keyboard focus" qv_focused "$1"; }

# The program's visible windows of a kind (a word of their _NET_WM_WINDOW_TYPE:
# SPLASH, POPUP_MENU, DND for the picture a drag carries, COMBO, DIALOG...).
# Usage: has_window_type TYPE
has_window_type() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^quenvale$' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1\b" && return 0
    done
    return 1
}
qv_no_window_type() { ! has_window_type "$1"; }
# Waits up to SECONDS (default 15) for a window of the kind, or for none of it.
# Usage: wait_window_type TYPE [SECONDS]; wait_no_window_type TYPE [SECONDS]
wait_window_type() { wait_until "${2:-15}" "a window of type $1" has_window_type "$1"; }
wait_no_window_type() { wait_until "${2:-15}" "no window of type $1" qv_no_window_type "$1"; }

# Waits up to SECONDS (default 10) for the process pid to end.
# Usage: wait_ended [SECONDS]
qv_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_ended() {
    local saved="$pid"
    pid=""
    wait_until "${1:-10}" "the program to end" qv_ended "$saved" || { pid="$saved"; return 1; }
    pid="$saved"
}

# The screen. A picture of it (or of a rectangle WxH+X+Y), and whether two pictures
# differ by more than a text cursor's blink. A whole picture leaves out the area
# that moving_area named, where the program shows something that moves by itself.
# Usage: screen_picture FILE [RECTANGLE]; moving_area [RECTANGLE]
qv_moving=""
moving_area() { qv_moving="${1:-}"; }
screen_picture() {
    if [ -n "${2:-}" ]; then
        import -window root -crop "$2" +repage "$1"
    elif [ -n "$qv_moving" ]; then
        import -window root ppm:- | convert - -region "$qv_moving" -fill black -colorize 100 "$1"
    else
        import -window root "$1"
    fi
}
qv_differ() {
    local n
    # Most waits look at a screen that did not change: the same bytes need no compare,
    # whose start is most of a look's processor time.
    cmp -s "$1" "$2" && return 1
    n="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
    awk -v n="$n" 'BEGIN { exit !(n + 0 > 40) }'
}

# Marks the screen as it is now (the whole of it or RECTANGLE), for the next
# wait_change.
# Usage: mark_screen [RECTANGLE]
mark_screen() {
    qv_mark_rect="${1:-}"
    screen_picture "$qv_shots/mark.ppm" "$qv_mark_rect"
}
# The next waits look at the whole screen again.
unmark_screen() { qv_mark_rect=""; }
qv_changed() {
    screen_picture "$qv_shots/now.ppm" "$qv_mark_rect"
    qv_differ "$qv_shots/mark.ppm" "$qv_shots/now.ppm"
}
# Waits up to SECONDS (default 5) until the screen holds still: two pictures a fifth
# of a second apart that do not differ.
# Usage: settle [SECONDS]
qv_still() {
    sleep 0.2
    screen_picture "$qv_shots/later.ppm" "$qv_mark_rect"
    if qv_differ "$qv_shots/now.ppm" "$qv_shots/later.ppm"; then
        mv "$qv_shots/later.ppm" "$qv_shots/now.ppm"
        return 1
    fi
}
settle() {
    screen_picture "$qv_shots/now.ppm" "$qv_mark_rect"
    wait_until "${1:-5}" "the screen to hold still" qv_still
}
# Waits up to SECONDS (default 20) until the screen differs from its mark
# (mark_screen), then until it holds still.
# Usage: wait_change [SECONDS]
wait_change() {
    wait_until "${1:-20}" "the screen to change${qv_mark_rect:+ in $qv_mark_rect}" qv_changed
    settle 10
}

# A left click at x y once the screen holds still, and a wait until the click changed
# the screen (or RECTANGLE of it) and it holds still again.
# Usage: click X Y [RECTANGLE]
click() {
    xdotool mousemove "$1" "$2"
    qv_mark_rect="${3:-}"
    settle
    mark_screen "${3:-}"
    xdotool click 1
    wait_change
}
# A left click whose effect the next input reaches in order, such as a field taking
# the keyboard focus: the X server and the program take events in turn, so no wait.
# Usage: tap X Y
tap() { xdotool mousemove "$1" "$2" click 1; }
# The same with keys: xdotool key's arguments, then the change they make.
# Usage: keys KEY...
keys() {
    qv_mark_rect=""
    settle
    mark_screen
    xdotool key "$@"
    wait_change
}
# Text typed into the focused widget, and a wait until it changed the screen (a
# keyboard search moved the selection, say).
# Usage: type_text TEXT
type_text() {
    qv_mark_rect=""
    settle
    mark_screen
    xdotool type --delay 80 "$1"
    wait_change
}
# Moves the mouse out of the way (default to the screen's lower right) and waits
# until hover marks are gone and the screen holds still.
# Usage: mouse_away [X Y]
mouse_away() {
    xdotool mousemove "${1:-1270}" "${2:-890}"
    qv_mark_rect=""
    settle
}

# The window of the picture a drag carries, while one shows: an override-redirect
# window of the program's with no kind of its own. Prints its x,y.
qv_drag_position() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^quenvale$' 2>/dev/null); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null \
                | grep -q '= _KDE_NET_WM_WINDOW_TYPE_OVERRIDE, _NET_WM_WINDOW_TYPE_NORMAL$'; then
            xdotool getwindowgeometry "$w" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'
            return 0
        fi
    done
    return 1
}
qv_drag_shown() { qv_drag_at="$(qv_drag_position)"; }
qv_drag_moved() { local now; now="$(qv_drag_position)" && [ "$now" != "$qv_drag_at" ]; }
qv_no_drag() { ! qv_drag_position >/dev/null; }
# The program merges the mouse moves it finds queued, and an item view starts a drag
# on the second move it sees after the press: the first steps are made one at a time
# until the drag's picture shows.
qv_drag_step() {
    if qv_drag_shown; then return 0; fi
    if [ "$qv_step" -lt 4 ]; then
        qv_step=$(( qv_step + 1 ))
        xdotool mousemove $(( qv_x1 + (qv_x2 - qv_x1) * qv_step / 8 )) $(( qv_y1 + (qv_y2 - qv_y1) * qv_step / 8 ))
    fi
    return 1
}
# A drag with the left button from x1 y1 to x2 y2 in eight steps, as a hand does it:
# the drag's picture must show within the first steps and follow the mouse to the
# last one before the button is let go; then the picture must go and the screen hold
# still.
# Usage: drag X1 Y1 X2 Y2
drag() {
    qv_x1="$1" qv_y1="$2" qv_x2="$3" qv_y2="$4" qv_step=0
    xdotool mousemove "$1" "$2"
    qv_mark_rect=""
    settle
    xdotool mousedown 1
    wait_until 15 "the picture of a drag from $1,$2" qv_drag_step
    local f
    for f in $(seq $(( qv_step + 1 )) 8); do
        xdotool mousemove $(( $1 + ($3 - $1) * f / 8 )) $(( $2 + ($4 - $2) * f / 8 ))
    done
    wait_until 15 "the drag's picture to follow the mouse to $3,$4" qv_drag_moved
    xdotool mouseup 1
    wait_until 15 "the drag's picture to go" qv_no_drag
    settle 10
}

# A handle (a splitter, say) moved with the left button from x1 y1 to x2 y2 in
# eight steps. The button goes up only once the handle has moved (RECTANGLE, default
# the screen, changed and holds still): a main window moves its dock handle on a timer
# after the moves, and a release it takes first ends the move where the handle stood,
# as on two busy cores, where the docks once stayed narrow.
# Usage: slide X1 Y1 X2 Y2 [RECTANGLE]
slide() {
    xdotool mousemove "$1" "$2"
    qv_mark_rect="${5:-}"
    settle
    mark_screen "${5:-}"
    xdotool mousedown 1
    local f
    for f in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(( $1 + ($3 - $1) * f / 8 )) $(( $2 + ($4 - $2) * f / 8 ))
    done
    wait_change
    xdotool mouseup 1
    qv_mark_rect=""
    settle 10
}

# A fresh profile under HOME whose PKI holds the test PKI's client pair as the
# application certificate, with its CA and server certificate trusted, and the
# first-run update question answered (no checks). Sets HOME, XDG_CONFIG_HOME,
# config and pki.
# Usage: seed_profile HOME TESTPKI
seed_profile() {
    local testpki="$2"
    export HOME="$1" XDG_CONFIG_HOME="$1/.config"
    config="$XDG_CONFIG_HOME/tarrowind/quenvale"
    pki="$config/PKI"
    mkdir -p "$pki/own/certs" "$pki/own/private" "$pki/trusted/certs" "$pki/trusted/crl"
    chmod 700 "$pki" "$pki/own/private"
    cp "$testpki/client/client.der" "$pki/own/certs/quenvale.der"
    install -m 600 "$testpki/client/client.key" "$pki/own/private/quenvale_key.pem"
    cp "$testpki/store/trusted/ca.der" "$testpki/server/server.der" "$pki/trusted/certs/"
    cp "$testpki/store/crl/ca.crl.pem" "$pki/trusted/crl/"
    printf '[Configuration]\nAutomaticUpdate.CheckForUpdates=false\n' > "$config/quenvale.ini"
}
# A fresh home that goes when the script ends, seeded as above. Sets home too.
# Usage: new_profile TESTPKI
new_profile() {
    home="$(mktemp -d)"
    at_exit 'rm -rf "$home"'
    seed_profile "$home" "$1"
}

# Answers the first-run update question of the started program (pid): Return on the
# dialog (its default button) until it is gone, since a window can be found a moment
# before it takes keys. Sets window to the question's.
# Usage: answer_update_question
qv_update_question="Automatic Update Settings"
qv_answer() {
    window="$(visible_window "$qv_update_question")"
    [ -n "$window" ] || return 0
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    # By the keyboard itself: with a window given, the release goes to that window as a
    # sent event, which a dialog that closed on the press never takes, and Return stays
    # held down for whatever the test does next.
    if qv_focused "$window"; then xdotool key Return 2>/dev/null || true; fi
    wait_until 2 "the question to close" qv_no_window "$qv_update_question" 2>/dev/null
}
answer_update_question() {
    wait_window "$qv_update_question" "$pid"
    wait_focus "$window"
    wait_until 10 "the question to take its answer" qv_answer
}

# Ends the program (pid) if it still runs: a program that outlives its test would
# hold the test's output open, so one that ignores the request is killed.
# Runs first when the script ends.
stop_program() {
    [ -n "$pid" ] || return 0
    if kill "$pid" 2>/dev/null; then
        wait_ended 5 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    pid=""
}

# File > Quit (it has no shortcut) in WINDOW (default: window), then up to 10 s for the
# program to end with exit code 0; says what went wrong and returns 1 otherwise.
# Usage: quit_by_menu [WINDOW]
quit_by_menu() {
    local win="${1:-$window}" rc=0
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    xdotool key --window "$win" alt+f
    wait_window_type POPUP_MENU
    xdotool key q
    wait_ended 10 || { echo "program still running after Alt+F, Q" >&2; return 1; }
    wait "$pid" || rc=$?
    pid=""
    [ "$rc" -eq 0 ] || { echo "exit code $rc" >&2; return 1; }
}

# Starts the program with the given arguments in the background and waits up to 30 s
# for its visible window titled TITLE (a pattern of xdotool). Sets pid and window.
# With servicelog set, marks the test server's browses of Objects for wait_ready.
# Usage: start_program TITLE PROGRAM [ARGUMENT...]
qv_objects_browse='"name":"BrowseRequest".*"nodesToBrowse":\[\{"nodeId":"ns=0;i=85"'
start_program() {
    local title="$1"
    shift
    [ -z "${servicelog:-}" ] || qv_browses="$(lines "$qv_objects_browse" "$servicelog")"
    "$@" &
    pid=$!
    wait_window "$title" "$pid"
}

# Waits until the started program is ready for the mouse: its splash has closed,
# with servicelog set (and no "unconnected" given: a project without servers) the
# address space has browsed Objects at the server, and the screen holds still.
# Usage: wait_ready [unconnected]
wait_ready() {
    wait_no_window_type SPLASH 30
    [ -z "${servicelog:-}" ] || [ "${1:-}" = unconnected ] \
        || wait_lines 30 "$qv_browses" "$qv_objects_browse" "$servicelog"
    qv_mark_rect=""
    settle 15
}

# A menu of the menu bar opened by a click at x y (on the bar), then KEY (the item's
# mnemonic) or a click at the item's x y; waits for the menu to close.
# Usage: menu X Y KEY | menu X Y ITEMX ITEMY
menu() {
    xdotool mousemove "$1" "$2"
    qv_mark_rect=""
    settle
    xdotool click 1
    wait_window_type POPUP_MENU
    settle
    if [ $# -eq 3 ]; then
        xdotool key "$3"
    else
        xdotool mousemove "$3" "$4" click 1
    fi
    wait_no_window_type POPUP_MENU
}

# Document > Add..., the type chosen by its name in the open list, Add; waits until the dialog closed and the new document holds still.
# Usage: add_document NAME
add_document() {
    local main="$window"
    menu 137 10 146 34
    wait_window "Add Document" "$pid"
    wait_focus "$window"
    xdotool mousemove 500 209 click 1
    wait_window_type COMBO
    settle
    xdotool type --delay 50 "$1"
    xdotool key Return
    wait_no_window_type COMBO
    xdotool mousemove 541 501 click 1
    wait_no_window "Add Document"
    window="$main"
    qv_mark_rect=""
    settle 15
}

# The opening of a plug-in view test: a seeded profile in a fresh home that goes, with
# the program, when the script ends. Sets program, screenshot, testpki, url (the URL
# file's server by name), title (the new project's window), home and pid; arguments
# after the URL file are the caller's.
# Usage: open_view_test PROGRAM SCREENSHOT TESTPKI URLFILE
open_view_test() {
    program="$1"
    screenshot="$2"
    testpki="$3"
    url="$(sed 's/127\.0\.0\.1/localhost/' "$4")"
    title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject\\*"
    new_profile "$testpki"
}

# A view test against a test server that holds its answers while it is sent SIGUSR2
# and answers again at the next: its pid in PIDFILE, the window manager started.
# hold and release toggle it; however the script ends, the server answers again, for
# the next test of its instance. held_server prints a project's [Servers] section for
# it (connected at the start, no security).
# Usage: open_held_view_test PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE
open_held_view_test() {
    open_view_test "$1" "$2" "$3" "$4"
    server="$(cat "$5")"
    openbox --sm-disable >/dev/null 2>&1 &
    at_exit "kill $! 2>/dev/null"
    server_log="${5%.pid}.log"
    holding=0
    at_exit '[ "$holding" -eq 0 ] || kill -USR2 "$server" 2>/dev/null'
}
# Each turn returns once the server has told it: two signals that reach a server not
# yet run merge into one.
answer_turns() { grep -c '^ANSWERS ' "$server_log" 2>/dev/null || true; }
more_turns() { [ "$(answer_turns)" -gt "$1" ]; }
turn_answers() {
    local before
    before="$(answer_turns)"
    kill -USR2 "$server" || return 1
    wait_until 30 "the test server to take its signal" more_turns "$before"
}
hold() { holding=1; turn_answers; }
release() { if [ "$holding" -eq 1 ]; then holding=0; turn_answers; fi; }
held_server() {
    printf '[Servers]\n1\\Name=Held\n1\\DisplayName=Held\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
}

# A picture of WINDOW into FILE, import's options between them. Fails at once for a
# window that is gone, for which import would wait for a click on another, and is bounded
# for one that goes meanwhile.
# Usage: window_import WINDOW FILE [OPTION...]
window_import() {
    local win="$1" file="$2"
    shift 2
    xdotool getwindowname "$win" >/dev/null 2>&1 || { echo "no window $win to take a picture of" >&2; return 1; }
    timeout 30 import -window "$win" "$@" "$file"
}

# A picture of the program's window, which must still run, taken whole.
# Usage: window_picture FILE
window_picture() {
    kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
    window_import "$window" "$1" || return 1
    local geometry size
    geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
    size="$(identify -format '%wx%h' "$1")"
    [ "$size" = "$geometry" ] || { echo "picture $size, window $geometry" >&2; return 1; }
}

# Pixels of COLOUR (e.g. 'rgb(0,0,255)') in a picture, or in RECTANGLE of it.
# Usage: colour_pixels PICTURE COLOUR [RECTANGLE]
colour_pixels() {
    convert "$1" ${3:+-crop "$3" +repage} -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}
# Distinct colours in a picture, or in RECTANGLE of it.
# Usage: colours PICTURE [RECTANGLE]
colours() { convert "$1" ${2:+-crop "$2" +repage} -format '%k' info:; }

# Prints the middle y of the selected (highlighted) row that column x of the screen
# crosses between y1 and y2, to find the item a keyboard search chose; fails when
# none is highlighted there.
# Usage: selected_y X Y1 Y2
qv_selected_y() {
    screen_picture "$qv_shots/selected.ppm" "1x$(( $3 - $2 ))+$1+$2"
    qv_y="$(convert "$qv_shots/selected.ppm" txt:- \
        | awk -F'[,:]' -v top="$2" '/srgb\(48,140,198\)/ { s += $2; n++ } END { if (n) print top + int(s / n) }')"
    [ -n "$qv_y" ]
}
selected_y() {
    qv_y=""
    wait_until 10 "a selected row at x $1 between y $2 and $3" qv_selected_y "$@" >&2 || return 1
    echo "$qv_y"
}

# The log saved through its Save button at x y (the file name typed into the save
# dialog, Return once the name's completion list has gone); window stays the main one.
# Usage: save_log X Y FILE
qv_save_log_closed() {
    qv_no_window "Save Log As" && return 0
    settle
    # By the keyboard itself, so the release is not left to a dialog that has gone.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    if qv_focused "$window"; then xdotool key Return 2>/dev/null || true; fi
    wait_until 2 "the dialog to close" qv_no_window "Save Log As" 2>/dev/null
}
save_log() {
    local main="$window"
    rm -f "$3"
    click "$1" "$2"
    wait_window "Save Log As" "$pid"
    wait_focus "$window"
    xdotool type --delay 20 "$3"
    wait_until 15 "the save dialog to take the name" qv_save_log_closed
    wait_until 10 "the log saved to $3" test -s "$3"
    window="$main"
}

# ---- shared by the journey tests ----------------------------------------------
# Wall-clock milliseconds.
now_ms() { date +%s%3N; }
# The longest stall of the program's event-loop probe (its lines "END-MS LENGTH-MS" in
# $stalls) that overlapped FROM..TO (wall-clock ms), 0 when none.
worst_stall() {
    awk -v from="$1" -v to="$2" '$1 >= from && $1 - $2 <= to && $2 > worst { worst = $2 } END { print worst + 0 }' \
        "$stalls"
}
# The lines of the trace ($trace) that hold TEXT.
log_lines() { grep -cF -- "$1" "$trace" 2>/dev/null || true; }
# Once the program answers: its File menu opened and closed again.
responsive() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU 30 || return 1
    xdotool key Escape
    wait_no_window_type POPUP_MENU 30
}
# Whether the program's standard error ($err) holds a sanitizer's report.
sanitizer_report() { grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SEGV" "$err"; }
