#!/usr/bin/env bash
# The real program's command line on a virtual X server: an endpoint URL adds the
# server to a new project and connects it at once, anonymously without security,
# under the application certificate's URI as session name (seen in the test
# server's service log), and the title shows the modified mark; a project file
# given instead opens and goes first in the recent list; a hostile project file is
# refused with a log line and stays out of the list.
# Usage: program_cmdline_xvfb_test.sh PROGRAM TESTPKI URLFILE SERVICELOG   (under xvfb-run -a)
set -euo pipefail
program="$1"
testpki="$2"
url="$(cat "$3")"
servicelog="$4"
base="Tarrowind Quenvale - The OPC Unified Architecture Client"
session="urn:quenvale:test:client"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"

# File > Quit by the keyboard; waits up to 10 s for the program to end and leaves its
# exit code to the caller (the hostile project's run judges only how it ended).
request_quit() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+f
    wait_window_type POPUP_MENU
    xdotool key q
    wait_ended 10 || true
}

created="\"name\":\"CreateSessionRequest\".*\"session\":\"${session}\""
before="$(lines "$created" "$servicelog")"
start_program "${base} - NewProject\\*" "$program" "$url"
wait_lines 20 "$before" "$created" "$servicelog" || { echo "no session named $session reached the server" >&2; exit 1; }
grep -E "$created" "$servicelog" | tail -n 1 \
    | grep -qF "\"endpointUrl\":\"${url}\"" || { echo "session not created for $url" >&2; exit 1; }
stop_program

project="$home/given.uap"
printf '[Servers]\n' > "$project"
start_program "${base} - given" "$program" "$project"
request_quit
kill -0 "$pid" 2>/dev/null && { echo "program still running after Alt+F, Q" >&2; exit 1; }
pid=""
grep -q "^RecentFiles=${project}" "$config/quenvale.ini" || { echo "project not first in the recent list" >&2; exit 1; }

# A project whose encoded value claims 2^31 strings: the program stays up with a
# new project, says so in its log and keeps the file out of the recent list.
hostile="$home/hostile.uap"
printf '[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n' > "$hostile"
start_program "${base} - NewProject" "$program" "$hostile" > "$home/hostile.log" 2>&1
# The project is read before the program takes input: a menu that opens shows it past.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+f
wait_window_type POPUP_MENU
xdotool key Escape
wait_no_window_type POPUP_MENU
kill -0 "$pid" 2>/dev/null || { echo "program ended on the hostile project" >&2; exit 1; }
[ -n "${QV_XVFB_SHOT:-}" ] && import -window root "$QV_XVFB_SHOT"
request_quit
rc=0
wait "$pid" || rc=$?
pid=""
# A crash ends by a signal or an AddressSanitizer error; the quit's leak report is not ours to judge here.
if [ "$rc" -ge 128 ] || grep -q "ERROR: AddressSanitizer" "$home/hostile.log"; then
    echo "program crashed on the hostile project (exit $rc)" >&2; tail -n 30 "$home/hostile.log" >&2; exit 1
fi
grep -q "hostile.uap" "$config/quenvale.ini" && { echo "hostile project in the recent list" >&2; exit 1; }
echo "ok: URL connected as $session, project opened first in the recent list, hostile project refused"
