#!/usr/bin/env bash
# The real program on a virtual X server, with a settings text that Qt's INI reader
# would decode into a list asking for 2^64 - 1 bytes (a list behind an invalid
# element) as its own settings file and again as the project on its command line. It
# starts with defaults (so the first-run update question comes again), keeps the
# settings file aside as quenvale.ini.bad, opens no project, and its log, saved through
# the log's Save button, names both refusals; it quits from the File menu with 0.
# Usage: program_refused_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI TEXT   (run under xvfb-run -a)
set -euo pipefail
program="$1"
screenshot="$2"
testpki="$3"
text="$4"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"
ini="$config/quenvale.ini"
cp "$text" "$ini"
project="$home/refused.uap"
cp "$text" "$project"
# The update check the answer turns on stays on this machine.
export QUENVALE_UPDATE_URL="http://127.0.0.1:9/quenvale_version.txt"

"$program" "$project" > "$home/program.log" 2>&1 &
pid=$!
answer_update_question
wait_window "$title" "$pid"
main="$window"
wait_ready
import -window root "$screenshot"
cmp -s "$text" "$ini.bad" || { echo "the settings file was not kept aside as it was" >&2; exit 1; }

# The log's Save button (under the log's title, second from the left), then the file
# name typed into the save dialog.
saved="$home/saved.log"
click 36 563
wait_window "Save Log As" "$pid"
wait_focus "$window"
xdotool type --delay 20 "$saved"
# The name's completion list comes and goes while the name is typed; Return once it
# has gone, until the dialog closes.
save() {
    qv_no_window "Save Log As" && return 0
    settle
    # By the keyboard itself, so the release is not left to a dialog that has gone.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    if qv_focused "$window"; then xdotool key Return 2>/dev/null || true; fi
    wait_until 2 "the dialog to close" qv_no_window "Save Log As" 2>/dev/null
}
wait_until 15 "the save dialog to take the name" save
wait_until 10 "the log saved to $saved" test -s "$saved"
window="$main"
# Each refusal once, from the program's own source, naming the first refused key.
logged() {
    [ "$(grep -cF -- "$1" "$saved")" -eq 1 ] && grep -F -- "$1" "$saved" | grep -qE '^[^|]*\| Quenvale +\|' \
        || { echo "not logged once by Quenvale: $1" >&2; cat "$saved" >&2; exit 1; }
}
reason="the value of 'ale/v' is not a valid setting"
logged "The settings file '$ini' was refused ($reason); it was kept as '$ini.bad' and defaults are used."
logged "The project file '$project' could not be loaded: $reason"

quit_by_menu || { tail -n 30 "$home/program.log" >&2; exit 1; }
grep -q "refused.uap" "$ini" && { echo "the refused project is in the recent list" >&2; exit 1; }
echo "ok: settings kept aside, project refused, both in the log, quit with 0, screenshot in $screenshot"
