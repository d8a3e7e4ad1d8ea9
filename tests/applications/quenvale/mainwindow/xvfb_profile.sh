# Sourced by the program tests: a fresh profile under $home whose PKI holds the
# test PKI's client pair as the application certificate, with its CA and server
# certificate trusted, and the first-run update question answered (no checks).
# Sets HOME, XDG_CONFIG_HOME, config and pki. Also the window and mouse helpers below.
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

# Waits up to 30 s for the first visible window whose title matches the pattern
# (anchored) while process pid runs; sets window, fails when none shows.
# Usage: wait_window PATTERN PID
wait_window() {
    window=""
    for _ in $(seq 1 150); do
        window="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && return 0
        kill -0 "$2" 2>/dev/null || { echo "program ended before its window showed" >&2; return 1; }
        sleep 0.2
    done
    echo "no window titled '$1'" >&2
    return 1
}

# Waits up to 30 s for a line of FILE (a test server's service log) after its first
# log_from lines (default 0) that matches each extended pattern in turn, while process pid
# runs; a program under load answers a click later than a fixed pause allows.
# Usage: wait_log FILE PATTERN [PATTERN...]
wait_log() {
    local file="$1"
    shift
    for _ in $(seq 1 150); do
        local lines
        lines="$(tail -n +"$(( ${log_from:-0} + 1 ))" "$file" 2>/dev/null || true)"
        for pattern in "$@"; do
            lines="$(printf '%s\n' "$lines" | grep -E -- "$pattern" || true)"
        done
        [ -n "$lines" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
        sleep 0.2
    done
    return 1
}

# A left click at x y, then a pause (default 1 s).
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

# A drag with the left button from x1 y1 to x2 y2 in eight steps, as a hand does it.
drag() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.3
    for f in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(( $1 + ($3 - $1) * f / 8 )) $(( $2 + ($4 - $2) * f / 8 ))
        sleep 0.15
    done
    xdotool mouseup 1
    sleep 2
}

# Starts the program with the given arguments in the background and waits up to 30 s
# for its visible window titled TITLE (a pattern of xdotool). Sets pid and window.
# Usage: start_program TITLE PROGRAM [ARGUMENT...]
start_program() {
    local title="$1"
    shift
    "$@" &
    pid=$!
    wait_window "$title" "$pid"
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
    home="$(mktemp -d)"
    pid=""
    trap close_view_test EXIT
    seed_profile "$home" "$testpki"
}

close_view_test() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$home"
}

# A picture of the program's window, which must still run, taken whole.
# Usage: window_picture FILE
window_picture() {
    import -window "$window" "$1"
    kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
    local geometry size
    geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
    size="$(identify -format '%wx%h' "$1")"
    [ "$size" = "$geometry" ] || { echo "picture $size, window $geometry" >&2; return 1; }
}

# Prints the middle y of the selected (highlighted) row that column x of the screen
# crosses between y1 and y2, to find the item a keyboard search chose; fails when
# none is highlighted there.
# Usage: selected_y X Y1 Y2
selected_y() {
    local shot y
    shot="$(mktemp --suffix=.png)"
    import -window root "$shot"
    y="$(convert "$shot" -crop "1x$(( $3 - $2 ))+$1+$2" +repage txt:- \
        | awk -F'[,:]' -v top="$2" '/srgb\(48,140,198\)/ { s += $2; n++ } END { if (n) print top + int(s / n) }')"
    rm -f "$shot"
    [ -n "$y" ] || { echo "no selected row at x $1 between y $2 and $3" >&2; return 1; }
    echo "$y"
}
