#!/usr/bin/env bash
# Runs a command with its own Xvfb server, as xvfb-run does, but lets the server
# choose a free display itself (-displayfd): two program tests started at once
# never pick the same display, so they need not take turns.
# Takes xvfb-run's -a (ignored: the display is always free) and -s ARGS.
# Usage: xvfb-run.sh [-a] [-s SERVER_ARGS] COMMAND [ARGUMENT...]
set -euo pipefail

server_args="-screen 0 1280x1024x24"
while [ $# -gt 0 ]; do
    case "$1" in
        -a) shift ;;
        -s) server_args="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: xvfb-run.sh [-a] [-s SERVER_ARGS] COMMAND [ARGUMENT...]" >&2; exit 2; }

dir="$(mktemp -d)"
xvfb=""
# shellcheck disable=SC2317  # run by the traps
stop() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server writes its display number once it listens; a client must then get in
# (a server that another one's shutdown on the same number cut off is started anew).
# -noreset: no reset, so no refused client, when a short-lived client leaves.
start_xvfb() {
    : > "$dir/display"
    # shellcheck disable=SC2086  # the server arguments are words
    Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$dir/display" 2>"$dir/log" &
    xvfb=$!
    for _ in $(seq 1 300); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || { cat "$dir/log" >&2; echo "Xvfb did not start" >&2; return 1; }
        sleep 0.05
    done
    if [ -s "$dir/display" ]; then
        display="$(head -n 1 "$dir/display")"
        for _ in $(seq 1 50); do
            DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        echo "no client got into Xvfb on :$display" >&2
    else
        cat "$dir/log" >&2
        echo "Xvfb gave no display in 15 s" >&2
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    return 1
}
started=""
for _ in 1 2 3; do
    start_xvfb && { started=yes; break; }
done
[ -n "$started" ] || exit 1
export DISPLAY=":$display"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
