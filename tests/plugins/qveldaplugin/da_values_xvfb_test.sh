#!/usr/bin/env bash
# The real program with a data access view of a structure whose body does not decode
# (4 bytes too long) and of an option set of each kind: the value dialog of each row,
# opened by a double click on its value, shows the body's reason, length and bytes, and
# one row per bit named by the bit. Pictures: SCREENSHOT-<row>.png.
# Usage: da_values_xvfb_test.sh PROGRAM SCREENSHOT TESTPKI URLFILE   (under xvfb-run -a)
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb_program.sh"
open_view_test "$@"
printf 'General.SuppressSaveOnExit=true\n' >> "$config/quenvale.ini"

project="$home/values.uap"
nodes=(Broken.Long Broken.Access Broken.Tools)
{
    printf '[Servers]\n1\\Name=Broken\n1\\DisplayName=Broken\n1\\Connected=true\n1\\ProjectServerId=1\n'
    printf '1\\ServerUrl=%s\n1\\MessageSecurityMode=1\n' "$url"
    printf '1\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n1\\UserTokenType=0\n'
    printf '[Documents]\nValues\\DocumentType=Data Access View\n'
    for i in "${!nodes[@]}"; do
        printf 'Values\\DocumentSettings\\Items\\1\\%d\\NodeId="ns=1;s=%s"\n' $(( i + 1 )) "${nodes[$i]}"
    done
} > "$project"

start_program "Tarrowind Quenvale - The OPC Unified Architecture Client - values" "$program" "$project"
main="$window"
wait_ready unconnected
window_picture "${screenshot%.png}-view.png"

# Each row's value cell made current with the keyboard (the view is narrow) and opened
# with F2, which the value cells take like a double click; the dialog is pictured and closed.
for i in "${!nodes[@]}"; do
    tap 275 $(( 123 + 21 * i ))
    settle
    xdotool key Home Right Right Right Right
    settle
    keys F2
    wait_window "Edit Value" "$pid"
    settle
    window_picture "${screenshot%.png}-${nodes[$i]#Broken.}.png"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait_no_window "Edit Value"
    window="$main"
done
kill -0 "$pid" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
echo "ok: the value dialogs of ${nodes[*]} opened and closed"
