#!/usr/bin/env bash
# The first-run update question is answered once: the answer is in the settings as soon as
# it is given, so a program killed right after it does not ask again at the next start.
# Usage: program_firstrun_xvfb_test.sh PROGRAM TESTPKI   (run under xvfb-run -a)
set -euo pipefail
program="$1"
testpki="$2"
main_title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"
question="Automatic Update Settings"

home="$(mktemp -d)"
pid=""
trap '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
. "$(dirname "$0")/xvfb_profile.sh"
seed_profile "$home" "$testpki"
# A first start: no answer stored yet.
: > "$config/quenvale.ini"

"$program" &
pid=$!
wait_window "$question" "$pid"
# Return on the dialog (its default button) until it is gone: a window can be found a
# moment before it takes keys.
for _ in $(seq 1 25); do
    window="$(xdotool search --onlyvisible --name "^${question}\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] || break
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" Return 2>/dev/null || true
    sleep 0.4
done
wait_window "$main_title" "$pid"
# No clean exit: the process is killed.
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
grep -q '^AutomaticUpdate.CheckForUpdates=' "$config/quenvale.ini" \
    || { echo "the answer was not stored when it was given" >&2; cat "$config/quenvale.ini" >&2; exit 1; }

"$program" &
pid=$!
wait_window "$main_title" "$pid"
# Past the splash, the time the question took to show at the first start.
sleep 3
if xdotool search --onlyvisible --name "^${question}\$" >/dev/null 2>&1; then
    echo "asked again after a killed first run" >&2
    exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok: answer stored at once, not asked again"
