#!/usr/bin/env bash
# The real program on a virtual X server: it shows its window under a fresh
# profile, quits from the File menu with 0 and leaves its folders and window state.
# The profile is seeded with the test PKI's client pair as the application
# certificate and its CA and server certificate trusted.
# Usage: program_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI   (run under xvfb-run -a)
set -euo pipefail
program="$1"
screenshot="$2"
testpki="$3"
title="Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
new_profile "$testpki"
seeded="$(sha256sum < "$pki/own/certs/quenvale.der")"

start_program "$title" "$program"
# Past the splash, so the picture shows the main window alone.
wait_ready
import -window root "$screenshot"

quit_by_menu || exit 1

for folder in PKI/own/certs PKI/own/private PKI/trusted/crl PKI/trusted/certs PKI/issuers/crl \
        PKI/issuers/certs PKI/tls_issuers/crl PKI/tls_issuers/certs PKI/rejected trace; do
    [ -d "$config/$folder" ] || { echo "missing folder $folder" >&2; exit 1; }
done
# The seeded pair is used as it is.
[ "$(sha256sum < "$pki/own/certs/quenvale.der")" = "$seeded" ] || { echo "own certificate replaced" >&2; exit 1; }
ini="$config/quenvale.ini"
grep -q '^windowState=' "$ini" || { echo "no window state in $ini" >&2; exit 1; }
echo "ok: window shown, quit with 0, screenshot in $screenshot"
