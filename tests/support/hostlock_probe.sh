#!/usr/bin/env bash
# hostlock_probe.sh LOCKFILE SECONDS PROBE ARGS...: another test run holds the lock for
# SECONDS while PROBE, a test on that lock, starts and waits for it.
set -uo pipefail
lock=$1
seconds=$2
shift 2
exec 9<>"$lock"
flock 9 || exit 2
"$@" 9>&- &
probe=$!
sleep "$seconds"
flock -u 9
wait "$probe"
