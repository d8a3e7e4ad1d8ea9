#!/usr/bin/env bash
# The real program copies a local file into a FileType object and back: it connects
# by its command line, opens Objects/Files, takes "Write from local file..." from
# Writable's context menu and names a 5000-byte file in the "Load File" dialog, then
# "Read to local file..." into a new file through "Save File"; the copy must equal
# the original (cmp) and the server must have seen the Writes and Reads. Writing to
# ReadOnly then shows the "File Transfer Failed" box.
# Usage: filetransfer_xvfb_test.sh PROGRAM PICTUREDIR TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
pictures="$2"
servicelog="$5"
mkdir -p "$pictures"

count() { lines "\"methodId\":\"ns=0;i=$1\"" "$servicelog"; }
writes="$(count 11588)"
reads="$(count 11585)"
source="$home/source.bin"
copy="$home/copy.bin"
head -c 5000 /dev/urandom > "$source"

start_program "$title" "$program" "$url"
main="$window"
wait_ready

# Names a file in the dialog of that caption: the name field has the focus.
answer_dialog() {
    wait_window "$1" "$pid"
    wait_focus "$window"
    settle
    xdotool type --delay 20 "$2"
    xdotool key Return
    wait_no_window "$1" || { echo "the dialog '$1' stayed open" >&2; return 1; }
    window="$main"
}
# The context menu of the address space row at y; the entry at its row yy.
menu_entry() {
    click 90 "$1"
    xdotool click 3
    wait_window_type POPUP_MENU
    settle
    [ -n "${2:-}" ] && import -window root "$pictures/$2"
    tap "$3" "$4"
    wait_no_window_type POPUP_MENU
}
more_calls() { [ "$(count "$1")" -gt "$2" ]; }

# Objects/Files opened (Endless, Failing, ReadOnly, Sub, Writable); Writable's menu,
# "Write from local file...".
click 31 419
menu_entry 504 filetransfer_menu.png 187 566
closes="$(count 11583)"
answer_dialog "Load File" "$source"
wait_until 20 "a Write at the server" more_calls 11588 "$writes" || { echo "no Write reached the server" >&2; exit 1; }
# The write ends with the object's Close.
wait_until 20 "the object's Close" more_calls 11583 "$closes" || true
settle

# "Read to local file..." into a new file.
menu_entry 504 "" 178 541
closes="$(count 11583)"
answer_dialog "Save File" "$copy"
wait_until 20 "the copy" test -s "$copy" || true
wait_until 20 "the object's Close after the read" more_calls 11583 "$closes" || true
[ "$(count 11585)" -gt "$reads" ] || { echo "no Read reached the server" >&2; exit 1; }
cmp "$source" "$copy" || { echo "the copy differs from the original" >&2; exit 1; }
settle
import -window root "$pictures/filetransfer_done.png"

# ReadOnly refuses the write: the warning box shows the status.
menu_entry 470 "" 187 532
answer_dialog "Load File" "$source"
wait_window "File Transfer Failed" "$pid"
wait_focus "$window"
settle
import -window root "$pictures/filetransfer_refused.png"
xdotool key Return
wait_no_window "File Transfer Failed"
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: 5000 bytes written to Files/Writable and read back identical, ReadOnly refused, pictures in $pictures"
