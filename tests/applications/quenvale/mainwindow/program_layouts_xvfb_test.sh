#!/usr/bin/env bash
# The real program on a virtual X server, started with layouts in its settings that
# Qt's own restore would take on trust: a window layout with a dock area past the four
# and a log column layout with hidden bits past its sections. It shows its window as a
# first start does, quits from the File menu with 0 and stores layouts of its own.
# Usage: program_layouts_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI   (run under xvfb-run -a)
set -euo pipefail
program="$1"
screenshot="$2"
testpki="$3"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"
ini="$config/quenvale.ini"
dock='@ByteArray(\x0\x0\x0\xff\x0\x0\x0\x0\xfd\x0\x0\x0\x1\x10\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\xfc\x1\x0\x0\x0\x0)'
log='@ByteArray(\x0\x0\x0\xff\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x2\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x40\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x0\x30\x0\x0\x0\x74\x53\x65\x74\x74\x69\x6e\x67\x73\x65\x61\x64\x65\x72\x53\x74\x61\x74\x65\x3d\x40\x42\x79\x74\x65\x41\x72\x72\x61\x79\x28\x0\x0\x0\xff\x0\x0\x0\x0\x0\xa\x67\x4\x0\x68\x0\x0\x0\x0\x0\x0\x63\x6f\x6e\x73\x74\x20\x0\x0\x10\xff\xff\xff\xff\xff\xff\xff\x0\x1\x17\x0\x0\x0\x0\xff\x0\xfc\x0\x0\x21\x0\x0\x0\x0)'
{
    printf '[QvelQuenvale]\n'
    printf 'geometry=@ByteArray(%s)\n' '\x1\xd9\xd0\xcb\x0\x3\x0\x0'
    printf 'windowState=%s\n' "$dock"
    printf 'logview=%s\n' "$log"
} >> "$ini"

start_program "$title" "$program"
# Past the splash, so the picture shows the main window alone.
wait_ready
import -window root "$screenshot"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" alt+f
wait_window_type POPUP_MENU
xdotool key q
wait_ended 10 || { echo "program still running after Alt+F, Q" >&2; exit 1; }
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || { echo "exit code $rc" >&2; exit 1; }

for key in windowState logview; do
    line="$(grep "^$key=" "$ini")" || { echo "no $key in $ini" >&2; exit 1; }
    case "$line" in
    "windowState=$dock" | "logview=$log") echo "$key kept as it was forged" >&2; exit 1 ;;
    esac
done
echo "ok: window shown over forged layouts, quit with 0, own layouts stored, screenshot in $screenshot"
