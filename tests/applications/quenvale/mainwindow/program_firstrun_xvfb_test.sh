#!/usr/bin/env bash
# The first-run update question is answered once: the answer is in the settings as soon as
# it is given, so a program killed right after it does not ask again at the next start.
# Usage: program_firstrun_xvfb_test.sh PROGRAM TESTPKI   (run under xvfb-run -a)
set -euo pipefail
program="$1"
testpki="$2"
main_title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"
question="Automatic Update Settings"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"
# A first start: no answer stored yet.
: > "$config/quenvale.ini"

"$program" &
pid=$!
wait_window "$question" "$pid"
# Return on the dialog (its default button) until it is gone: a window can be found a
# moment before it takes keys.
wait_focus "$window"
answer() {
    window="$(visible_window "$question")"
    [ -n "$window" ] || return 0
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" Return 2>/dev/null || true
    wait_until 2 "the question to close" qv_no_window "$question" 2>/dev/null
}
wait_until 10 "the question to take its answer" answer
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
wait_ready
if xdotool search --onlyvisible --name "^${question}\$" >/dev/null 2>&1; then
    echo "asked again after a killed first run" >&2
    exit 1
fi
stop_program
echo "ok: answer stored at once, not asked again"
