#!/usr/bin/env bash
# Runs a command with a private D-Bus session and a freshly unlocked login keyring
# in a temporary HOME. Usage: with_keyring.sh COMMAND [ARG...]
set -u
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
    eval "$(printf %s pw | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    "$@"; rc=$?
    [ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
    exit $rc' bash "$@"
