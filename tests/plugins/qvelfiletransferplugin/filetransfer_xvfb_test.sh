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
program="$1"
pictures="$2"
testpki="$3"
url="$(sed 's/127\.0\.0\.1/localhost/' "$4")"
servicelog="$5"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject\\*"

home="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        # A program that outlives its test would hold the test's output open.
        for _ in $(seq 1 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "$0")/../../applications/quenvale/mainwindow/xvfb_profile.sh"
seed_profile "$home" "$testpki"
mkdir -p "$pictures"

count() { grep -c "\"methodId\":\"ns=0;i=$1\"" "$servicelog" || true; }
writes="$(count 11588)"
reads="$(count 11585)"
source="$home/source.bin"
copy="$home/copy.bin"
head -c 5000 /dev/urandom > "$source"

start_program "$title" "$program" "$url"
sleep 6

# Names a file in the dialog of that caption: the name field has the focus.
answer_dialog() {
    wait_window "$1" "$pid"
    sleep 1
    xdotool type --delay 20 "$2"
    xdotool key Return
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    echo "the dialog '$1' stayed open" >&2
    return 1
}
# The context menu of the address space row at y; the entry at its row yy.
menu_entry() {
    click 90 "$1" 2
    xdotool click 3
    sleep 1
    [ -n "${2:-}" ] && import -window root "$pictures/$2"
    click "$3" "$4" 2
}

# Objects/Files opened (Endless, Failing, ReadOnly, Sub, Writable); Writable's menu,
# "Write from local file...".
click 31 419 2
menu_entry 504 filetransfer_menu.png 187 566
answer_dialog "Load File" "$source"
for _ in $(seq 1 50); do [ "$(count 11588)" -gt "$writes" ] && break; sleep 0.2; done
[ "$(count 11588)" -gt "$writes" ] || { echo "no Write reached the server" >&2; exit 1; }
sleep 1

# "Read to local file..." into a new file.
menu_entry 504 "" 178 541
answer_dialog "Save File" "$copy"
for _ in $(seq 1 50); do [ -s "$copy" ] && break; sleep 0.2; done
[ "$(count 11585)" -gt "$reads" ] || { echo "no Read reached the server" >&2; exit 1; }
cmp "$source" "$copy" || { echo "the copy differs from the original" >&2; exit 1; }
import -window root "$pictures/filetransfer_done.png"

# ReadOnly refuses the write: the warning box shows the status.
menu_entry 470 "" 187 532
answer_dialog "Load File" "$source"
wait_window "File Transfer Failed" "$pid"
sleep 1
import -window root "$pictures/filetransfer_refused.png"
xdotool key Return
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
echo "ok: 5000 bytes written to Files/Writable and read back identical, ReadOnly refused, pictures in $pictures"
