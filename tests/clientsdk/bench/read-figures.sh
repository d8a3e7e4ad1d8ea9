#!/usr/bin/env bash
# The figures of a synchronous session Read, from one interleaved run of the session
# benchmark pinned to one core: reads per CPU-second (medians) beside the node-opcua
# client and beside a plain loopback exchange of the same sizes, our CPU per call as
# a multiple of that exchange, voluntary context switches per read (getrusage), the
# CPU of an idle session, and the system calls per read counted by strace.
#
#   tests/clientsdk/bench/read-figures.sh [BUILD_DIR] [CORE] [REPETITIONS]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
BUILD="${1:-$ROOT/build/bench}"
CORE="${2:-7}"
REPS="${3:-5}"
BENCH="$BUILD/tests/clientsdk/clientsdk_session_benchmark"
[ -x "$BENCH" ] || { echo "build clientsdk_session_benchmark in $BUILD first" >&2; exit 1; }
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

taskset -c "$CORE" "$BENCH" --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$OUT/run.json" \
    --benchmark_out_format=json > /dev/null

python3 - "$OUT/run.json" <<'EOF'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        rows[b["run_name"].split("/min_time")[0].split("/iterations")[0]] = b
def get(name, counter):
    return rows[name][counter] if name in rows and counter in rows[name] else float("nan")
for nodes, raw in (("1", "rawLoopback/112/70"), ("1000", "rawLoopback/18094/10060")):
    ours = get("sessionRead/" + nodes, "per_cpu_second")
    node = get("nodeClientRead/" + nodes, "per_cpu_second")
    floor = get(raw, "per_cpu_second")
    print(f"Read of {nodes} node(s): {ours:.0f} reads per CPU-second, {ours / node:.1f}x node-opcua "
          f"({node:.0f}), CPU per call {floor / ours:.2f}x the plain loopback exchange ({floor:.0f}), "
          f"{get('sessionRead/' + nodes, 'vcsw_per_read'):.2f} voluntary context switches per read")
print(f"Idle connected session: {get('idleSession', 'cpu_ms_per_s'):.3f} ms CPU per second, "
      f"{get('idleSession', 'vcsw_per_s'):.1f} voluntary context switches per second")
EOF

# System calls of every thread of the process over a few seconds of Reads of one
# node; each Read sends its request with one sendto.
taskset -c "$CORE" "$BENCH" --benchmark_filter='sessionRead/1/' --benchmark_min_time=12 > /dev/null 2>&1 &
pid=$!
sleep 6
timeout -s INT 3 strace -c -f -p "$pid" -o "$OUT/strace.txt" > /dev/null 2>&1 || true
wait "$pid" || true
awk '$NF == "sendto" { sends = $4 } $NF == "total" { total = $4 }
     END { if (sends > 0) printf "System calls per Read of 1 node (strace -c): %.2f\n", total / sends }' \
    "$OUT/strace.txt"
