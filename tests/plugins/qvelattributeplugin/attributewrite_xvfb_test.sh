#!/usr/bin/env bash
# The real program under a window manager writes Demo.Byte through the attribute
# view's editor while the test server holds its answers. First the user chooses
# Demo.ByteArray before the write's answer comes: the view keeps ByteArray, and its
# Refresh reads ByteArray, not the written node. Then a write that times out: once
# the server answers again the view reads Demo.Byte back. The log, saved through its
# Save button, says so in that order; a picture of the window after each case.
# Usage: attributewrite_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE PIDFILE SERVICELOG
#        (under xvfb-run -a -s "-screen 0 1280x900x24")
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_held_view_test "$1" "$2" "$3" "$4" "$5"
servicelog="$6"

project="$home/held.uap"
{
    held_server
} > "$project"
# Calls give up after 4 s. The watchdog waits longer than any hold here, so the session
# stays connected and the view's own asking brings the timed-out write back.
printf 'General.SuppressSaveOnExit=true\nGeneral.CallTimeout=4000\nGeneral.WatchdogTimeout=30000\n' \
    >> "$config/quenvale.ini"

requests() { lines "\"name\":\"$1\"" "$servicelog"; }
more_requests() { [ "$(requests "$1")" -gt "$2" ]; }
# The view's reads of a node's attributes (NodeId first, server timestamps).
read_of() { printf '"name":"ReadRequest".*"timestampsToReturn":2,"nodesToRead":\\[\\{"nodeId":"%s","attributeId":1,' "$1"; }
any_read="$(read_of '[^"]*')"
wait_read() { wait_lines 20 "$2" "$(read_of "$1")" "$servicelog"; }
reads() { lines "$(read_of "$1")" "$servicelog"; }
# The view's question about the server's state after a write that got no answer.
probe='"name":"ReadRequest".*"timestampsToReturn":3,"nodesToRead":\[\{"nodeId":"ns=0;i=2259"'

# The Value row's field, the view turned up to its top and down to it, edited by a
# double click; the server must see the Value (13) written.
value_written() { lines "\"name\":\"WriteRequest\".*\"attributeId\":13,.*\"value\":$1," "$servicelog"; }
edit_value() {
    xdotool mousemove 900 300 click --repeat 20 4 click --repeat 6 5
    settle
    mark_screen
    xdotool mousemove 1080 232 click --repeat 2 --delay 100 1
    wait_change
    xdotool key ctrl+a
    xdotool type "$1"
    xdotool key Return
}
byte=ns=1\;s=Demo.Byte
bytearray=ns=1\;s=Demo.ByteArray

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - held" "$program" "$project"
wait_ready
# Demo (the fourth row) opened by the keyboard, then Byte, its fourth child.
xdotool mousemove 170 450 click 1
settle
xdotool key Home Down Down Down Right
settle 10
n="$(reads "$byte")"
xdotool key Down Down Down Down
wait_read "$byte" "$n"
settle 10

# A write held at the server, and ByteArray (the row below) chosen meanwhile.
hold
n="$(requests WriteRequest)"
values="$(value_written 201)"
edit_value 201
wait_until 10 "the write at the server" more_requests WriteRequest "$n"
[ "$(value_written 201)" -gt "$values" ] || { echo "the write was not Demo.Byte's value 201" >&2; exit 1; }
bytes="$(reads "$byte")"
n="$(reads "$bytearray")"
tap 240 520
wait_read "$bytearray" "$n"
release
settle 10
# Refresh reads the view's node: ByteArray, and the written node was not read again.
n="$(lines "$any_read" "$servicelog")"
arrays="$(reads "$bytearray")"
tap 758 169
wait_lines 20 "$n" "$any_read" "$servicelog"
settle 10
window_picture "${screenshot%.png}-chosen.png"
[ "$(reads "$byte")" -eq "$bytes" ] || { echo "the write's answer read Demo.Byte again" >&2; exit 1; }
[ "$(reads "$bytearray")" -gt "$arrays" ] || { echo "Refresh did not read Demo.ByteArray" >&2; exit 1; }

# Byte again; a write whose answer waits past the call time-out.
n="$(reads "$byte")"
tap 240 501
wait_read "$byte" "$n"
settle 10
hold
n="$(requests WriteRequest)"
values="$(value_written 202)"
edit_value 202
wait_until 10 "the write at the server" more_requests WriteRequest "$n"
[ "$(value_written 202)" -gt "$values" ] || { echo "the write was not Demo.Byte's value 202" >&2; exit 1; }
# Past the time-out the view asks the server's state until it answers.
wait_lines 20 "$(lines "$probe" "$servicelog")" "$probe" "$servicelog"
n="$(reads "$byte")"
release
wait_read "$byte" "$n"
settle 10
# The view turned back up to the Value row, which shows the written 202.
xdotool mousemove 900 250 click --repeat 2 4
mouse_away
window_picture "$screenshot"

saved="$home/saved.log"
save_log 164 637 "$saved"
# Line numbers of the log's lines with TEXT.
at() { grep -nF -- "$1" "$saved" | cut -d: -f1 || true; }
written="$(at "Write to node 'NS1|String|Demo.Byte' succeeded" | head -n 1)"
[ -n "$written" ] || { echo "no answered write in the log" >&2; cat "$saved" >&2; exit 1; }
timed_out="$(at "Write to node 'NS1|String|Demo.Byte' got no answer in time [ret = BadTimeout]" | tail -n 1)"
[ -n "$timed_out" ] || { echo "no timed-out write in the log" >&2; cat "$saved" >&2; exit 1; }
read_byte="Read attributes of node 'NS1|String|Demo.Byte' succeeded"
between="$(at "$read_byte" | awk -v a="$written" -v b="$timed_out" '$1 > a && $1 < b' | wc -l)"
# Byte is read once in between: when the user chose it again.
[ "$between" -eq 1 ] || { echo "Demo.Byte read $between times between the two writes" >&2; exit 1; }
after="$(at "$read_byte" | awk -v b="$timed_out" '$1 > b' | wc -l)"
[ "$after" -ge 1 ] || { echo "the timed-out write was not read back" >&2; exit 1; }
echo "ok: the chosen node stayed, the timed-out write was read back; pictures in ${screenshot%.png}-chosen.png and $screenshot"
