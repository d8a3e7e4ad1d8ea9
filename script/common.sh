# Shared by the scripts in this folder: source it, don't run it.
# Every step is named; the first failing one stops the script with its name.

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true

step() {
    local name="$1"; shift
    local start=$SECONDS
    echo "==> $name"
    if ! "$@"; then
        echo "FAILED: $name (after $((SECONDS - start)) s)" >&2
        exit 1
    fi
    echo "<== $name: $((SECONDS - start)) s"
}

# npm ci only when the lock file changed since the last install.
peers_install() {
    local dir="$ROOT/tests/peers" stamp hash
    stamp="$dir/node_modules/.lock-hash"
    hash="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
        return 0
    fi
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    echo "$hash" > "$stamp"
}

# configure DIR [cmake args...]: configures once, and again only when the arguments
# change (a tree first built by script/run keeps no stale QV_WERROR for script/test);
# otherwise ninja re-runs cmake as needed.
configure() {
    local dir="$1"; shift
    local stamp="$dir/.configure-args" args
    args="$(printf '%s\n' "$@")"
    if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$args" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@" || return 1
        printf '%s' "$args" > "$stamp"
    fi
}

# Line tables only (-g1) in the sanitizer trees: their reports keep function, file and
# line, and the trees compile about a quarter faster with objects a third the size.
DEBUG_INFO=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
# The fuzz tree as script/fuzz configures it.
FUZZ_TREE_ARGS=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS="-O1" -DCMAKE_CXX_FLAGS="-O1"
    -DQV_SANITIZE=address,undefined -DQV_FUZZ=ON -DQV_WERROR=OFF "${DEBUG_INFO[@]}")

# seed_test_costs TREE NAME: a tree that has not run its tests yet starts with the
# test times of a measured run (tests/ctest-cost/NAME.txt, ctest's own cost file), so
# ctest starts the long tests first instead of finding them at the end of a cold run.
# ctest keeps the file up to date from then on.
seed_test_costs() {
    local file="$1/Testing/Temporary/CTestCostData.txt"
    [ -f "$file" ] && return 0
    mkdir -p "$(dirname "$file")" && cp "$ROOT/tests/ctest-cost/$2.txt" "$file"
}

build() {
    local dir="$1"; shift
    cmake --build "$dir" -j "$JOBS" "$@"
}
