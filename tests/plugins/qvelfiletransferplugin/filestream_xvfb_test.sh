#!/usr/bin/env bash
# The real program reads Files/Stream, an object of some GiB whose Size cannot be read,
# into an existing local file: "Read to local file..." from Stream's context menu names
# the file in "Save File" and confirms the replacement; the "File Transfer" progress
# dialog shows while the bytes go into a working file beside the target, and the
# program's resident memory stays bounded meanwhile. Cancel is clicked after some
# progress: the target keeps its old content and no working file is left.
# With QV_FILESTREAM_WHOLE=1 (by hand) the whole object is read instead, and the time
# and the peak resident memory are printed.
# Usage: filestream_xvfb_test.sh PROGRAM PICTUREDIR TESTPKI URLFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
pictures="$2"
servicelog="$5"
whole="${QV_FILESTREAM_WHOLE:-0}"
# Bytes read before Cancel, and the growth of the resident memory allowed meanwhile
# (the sanitizers' quarantine keeps freed chunks for a while).
cancel_after=$(( 400 * 1024 * 1024 ))
growth_limit_kib=$(( 700 * 1024 ))
mkdir -p "$pictures"

count() { lines "\"methodId\":\"ns=0;i=$1\"" "$servicelog"; }
rss_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$pid/status" 2>/dev/null || echo 0; }
# The target lives alone in its folder, so anything else there is a working file.
folder="$home/target"
mkdir -p "$folder"
target="$folder/stream.bin"
printf 'the content before the transfer\n' > "$target"
cp "$target" "$home/before.bin"
others() { find "$folder" -mindepth 1 ! -path "$target"; }
working_bytes() {
    local f
    f="$(others | head -n 1)"
    [ -n "$f" ] && stat -c %s "$f" 2>/dev/null || echo 0
}
closes="$(count 11583)"

start_program "$title" "$program" "$url"
main="$window"
wait_ready

# Objects/Files opened (Endless, Failing, ReadOnly, Stream, Sub, Writable); Stream's
# context menu, "Read to local file...".
click 31 419
click 90 466
xdotool click 3
wait_window_type POPUP_MENU
settle
import -window root "$pictures/filestream_menu.png"
tap 178 503
wait_window "Save File" "$pid"
wait_focus "$window"
settle
# On a busy machine the first keys may come before the name field has the focus:
# the name is typed again over all of the field.
xdotool type --delay 20 "$target"
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
# The existing target: the replacement is confirmed (a second "Save File" window).
two_save_windows() { [ "$(xdotool search --onlyvisible --name '^Save File$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_until 15 "the question whether to replace the target" two_save_windows
question="$(xdotool search --onlyvisible --name '^Save File$' | tail -n 1)"
wait_focus "$question" || true
settle
import -window root "$pictures/filestream_replace.png"
xdotool key alt+y
before_kib="$(rss_kib)"
peak_kib="$before_kib"
started="$(date +%s.%N)"

wait_window "File Transfer" "$pid"
dialog="$window"
window="$main"
import -window root "$pictures/filestream_progress.png"
reached=""
for _ in $(seq 1 600); do
    now="$(rss_kib)"
    [ "$now" -gt "$peak_kib" ] && peak_kib="$now"
    # A program that held the object would grow without end: stop at the limit.
    [ $(( peak_kib - before_kib )) -lt "$growth_limit_kib" ] || break
    if [ "$whole" = 1 ]; then
        xdotool search --onlyvisible --name '^File Transfer$' >/dev/null 2>&1 || { reached=yes; break; }
    elif [ "$(working_bytes)" -ge "$cancel_after" ]; then
        reached=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "program ended while reading" >&2; exit 1; }
    sleep 0.2
done
ended="$(date +%s.%N)"
growth=$(( peak_kib - before_kib ))
echo "resident before the read ${before_kib} KiB, peak ${peak_kib} KiB, growth ${growth} KiB"
[ "$growth" -lt "$growth_limit_kib" ] || { echo "resident memory grew by $growth KiB while reading" >&2; exit 1; }
[ -n "$reached" ] || { echo "the read did not get far enough in two minutes" >&2; exit 1; }

if [ "$whole" = 1 ]; then
    # The working file takes the target's name after the object's Close.
    for _ in $(seq 1 300); do [ -z "$(others)" ] && break; sleep 0.2; done
    ended="$(date +%s.%N)"
    [ -z "$(others)" ] || { echo "a working file was left: $(others)" >&2; exit 1; }
    size="$(stat -c %s "$target")"
    hwm="$(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$pid/status")"
    echo "whole object: $size bytes in $(echo "$ended - $started" | bc) s, the program's peak resident memory $hwm"
    cmp -s "$home/before.bin" "$target" && { echo "the target was not replaced" >&2; exit 1; }
    exit 0
fi

# The Cancel button, at the dialog's lower right.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
import -window root "$pictures/filestream_dialog.png"
tap $(( X + WIDTH - 45 )) $(( Y + HEIGHT - 22 ))
wait_no_window "File Transfer" 20 || { echo "the progress dialog stayed open" >&2; exit 1; }
more_closes() { [ "$(count 11583)" -gt "$closes" ]; }
wait_until 20 "the object's Close" more_closes || { echo "the object was not closed after Cancel" >&2; exit 1; }
no_working_file() { [ -z "$(others)" ]; }
wait_until 20 "the working file to go" no_working_file || true
settle
import -window root "$pictures/filestream_cancelled.png"
kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; exit 1; }
cmp "$home/before.bin" "$target" || { echo "the target changed" >&2; exit 1; }
[ -z "$(others)" ] || { echo "a working file was left: $(others)" >&2; exit 1; }
echo "ok: $cancel_after bytes of Files/Stream read with a progress dialog, cancelled, target untouched, pictures in $pictures"
