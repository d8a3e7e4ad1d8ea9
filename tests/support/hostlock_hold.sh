#!/usr/bin/env bash
# hostlock_hold.sh LOCKFILE SECONDS: another test run, holding the lock for SECONDS in a
# process of its own; returns once the lock is held.
set -euo pipefail
lock=$1
seconds=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/held"
setsid -f flock "$lock" bash -c 'echo held >"$1"; exec sleep "$2"' holder "$dir/held" "$seconds" \
    </dev/null >/dev/null 2>&1
read -r -t 30 line <"$dir/held"
[ "$line" = held ]
