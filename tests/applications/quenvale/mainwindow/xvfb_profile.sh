# Sourced by the program tests: a fresh profile under $home whose PKI holds the
# test PKI's client pair as the application certificate, with its CA and server
# certificate trusted, and the first-run update question answered (no checks).
# Sets HOME, XDG_CONFIG_HOME, config and pki.
# Usage: seed_profile HOME TESTPKI
seed_profile() {
    local testpki="$2"
    export HOME="$1" XDG_CONFIG_HOME="$1/.config"
    config="$XDG_CONFIG_HOME/tarrowind/quenvale"
    pki="$config/PKI"
    mkdir -p "$pki/own/certs" "$pki/own/private" "$pki/trusted/certs" "$pki/trusted/crl"
    chmod 700 "$pki" "$pki/own/private"
    cp "$testpki/client/client.der" "$pki/own/certs/quenvale.der"
    install -m 600 "$testpki/client/client.key" "$pki/own/private/quenvale_key.pem"
    cp "$testpki/store/trusted/ca.der" "$testpki/server/server.der" "$pki/trusted/certs/"
    cp "$testpki/store/crl/ca.crl.pem" "$pki/trusted/crl/"
    printf '[Configuration]\nAutomaticUpdate.CheckForUpdates=false\n' > "$config/quenvale.ini"
}

# Waits up to 30 s for the visible window whose name matches TITLE (a regular
# expression) of the program running as PID; sets window. Fails when the program
# ends first or no window shows.
# Usage: wait_window PID TITLE
wait_window() {
    window=""
    for _ in $(seq 1 150); do
        window="$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && return 0
        kill -0 "$1" 2>/dev/null || { echo "program ended before its window showed" >&2; return 1; }
        sleep 0.2
    done
    echo "no main window" >&2
    return 1
}

# Starts the program with the given arguments in the background and waits up to 30 s
# for its visible window titled TITLE (a pattern of xdotool). Sets pid and window.
# Usage: start_program TITLE PROGRAM [ARGUMENT...]
start_program() {
    local title="$1"
    shift
    "$@" &
    pid=$!
    wait_window "$pid" "^${title}\$"
}
