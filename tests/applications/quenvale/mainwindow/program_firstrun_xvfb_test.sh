#!/usr/bin/env bash
# The first-run update question is answered once: the answer is in the settings as soon as
# it is given, so a program killed right after it does not ask again at the next start.
# Usage: program_firstrun_xvfb_test.sh PROGRAM TESTPKI   (run under xvfb-run -a)
set -euo pipefail
program="$1"
testpki="$2"
main_title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"
# A first start: no answer stored yet.
: > "$config/quenvale.ini"

"$program" &
pid=$!
answer_update_question
wait_window "$main_title" "$pid"
# The program writes the answer once the question has closed; on a busy machine the test
# can get here first, so it waits (bounded) for the file, then kills without a clean exit.
stored() { grep -q '^AutomaticUpdate.CheckForUpdates=' "$config/quenvale.ini"; }
wait_until 10 "the answer in the settings file" stored \
    || { echo "the answer was not stored when it was given" >&2; cat "$config/quenvale.ini" >&2; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""

"$program" &
pid=$!
wait_window "$main_title" "$pid"
# Past the splash, the time the question took to show at the first start.
wait_ready
if xdotool search --onlyvisible --name "^${qv_update_question}\$" >/dev/null 2>&1; then
    echo "asked again after a killed first run" >&2
    exit 1
fi
stop_program
echo "ok: answer stored at once, not asked again"
