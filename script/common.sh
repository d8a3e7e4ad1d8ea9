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

build() {
    local dir="$1"; shift
    cmake --build "$dir" -j "$JOBS" "$@"
}
