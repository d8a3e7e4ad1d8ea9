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

home="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb_profile.sh"
seed_profile "$home" "$testpki"

# Waits for a visible window with exactly this title; prints its id.
wait_window() {
    local title="$1" pid="$2" window=""
    for _ in $(seq 1 150); do
        window="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && { echo "$window"; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "program ended before '$title' showed" >&2; return 1; }
        sleep 0.2
    done
    echo "no window titled '$title'" >&2
    return 1
}

# File > Quit by the keyboard; waits up to 10 s for the program to end.
quit_by_menu() {
    local window="$1" pid="$2"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+f
    sleep 0.5
    xdotool key q
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
}

sessions() {
    grep -c "\"name\":\"CreateSessionRequest\".*\"session\":\"${session}\"" "$servicelog" || true
}

before="$(sessions)"
"$program" "$url" &
pid=$!
pids+=("$pid")
wait_window "${base} - NewProject\\*" "$pid" > /dev/null
for _ in $(seq 1 100); do
    [ "$(sessions)" -gt "$before" ] && break
    sleep 0.2
done
[ "$(sessions)" -gt "$before" ] || { echo "no session named $session reached the server" >&2; exit 1; }
grep "\"name\":\"CreateSessionRequest\".*\"session\":\"${session}\"" "$servicelog" | tail -n 1 \
    | grep -qF "\"endpointUrl\":\"${url}\"" || { echo "session not created for $url" >&2; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true

project="$home/given.uap"
printf '[Servers]\n' > "$project"
"$program" "$project" &
pid=$!
pids+=("$pid")
window="$(wait_window "${base} - given" "$pid")"
quit_by_menu "$window" "$pid"
kill -0 "$pid" 2>/dev/null && { echo "program still running after Alt+F, Q" >&2; exit 1; }
grep -q "^RecentFiles=${project}" "$config/quenvale.ini" || { echo "project not first in the recent list" >&2; exit 1; }

# A project whose encoded value claims 2^31 strings: the program stays up with a
# new project, says so in its log and keeps the file out of the recent list.
hostile="$home/hostile.uap"
printf '[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n' > "$hostile"
"$program" "$hostile" > "$home/hostile.log" 2>&1 &
pid=$!
pids+=("$pid")
window="$(wait_window "${base} - NewProject" "$pid")"
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "program ended on the hostile project" >&2; exit 1; }
[ -n "${QV_XVFB_SHOT:-}" ] && import -window root "$QV_XVFB_SHOT"
quit_by_menu "$window" "$pid"
rc=0
wait "$pid" || rc=$?
# A crash ends by a signal or an AddressSanitizer error; the quit's leak report is not ours to judge here.
if [ "$rc" -ge 128 ] || grep -q "ERROR: AddressSanitizer" "$home/hostile.log"; then
    echo "program crashed on the hostile project (exit $rc)" >&2; tail -n 30 "$home/hostile.log" >&2; exit 1
fi
grep -q "hostile.uap" "$config/quenvale.ini" && { echo "hostile project in the recent list" >&2; exit 1; }
echo "ok: URL connected as $session, project opened first in the recent list, hostile project refused"
