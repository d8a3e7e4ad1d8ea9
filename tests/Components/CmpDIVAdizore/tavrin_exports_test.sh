#!/bin/bash
# The shared library exports exactly the functions its C header declares and the component
# entry: tavrin_exports_test.sh LIBRARY HEADER
set -eu
lib=$1
header=$2
expected=$(grep -o 'DIVAdizore[A-Za-z0-9]*(' "$header" | tr -d '(' | sort -u; echo CmpDIVAdizore__Entry)
expected=$(printf '%s\n' $expected | sort -u)
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort -u)
if [ "$expected" != "$actual" ]; then
    echo "exports differ (< header, > library):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    exit 1
fi
echo "$(printf '%s\n' "$actual" | wc -l) exports as declared"
