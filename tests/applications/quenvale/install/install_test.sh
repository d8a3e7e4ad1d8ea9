#!/usr/bin/env bash
# Installs the tree into a staging folder as a user would (cmake --install, prefix /usr),
# checks the layout a desktop and a C developer rely on, builds the C example against the
# installed library through pkg-config and runs it, and starts the installed program on a
# virtual X server, where it must find its help collection and license folder.
# Usage: install_test.sh TREE CC CFLAGS EXAMPLE SYMBOLS TESTPKI SCREENSHOT   (under xvfb-run -a)
set -euo pipefail
tree="$1" cc="$2" cflags="$3" example="$4" symbols="$5" testpki="$6" screenshot="$7"

. "$(dirname "$0")/../../../support/xvfb_program.sh"
work="$(mktemp -d)"
at_exit 'rm -rf "$work"'
stage="$work/stage"
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$tree" --prefix /usr > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
usr="$stage/usr"

# The program: bin/quenvale leads into its own folder, with the help beside it and the
# license folder where the About dialog opens it (../lic from the program's folder).
[ -L "$usr/bin/quenvale" ] || fail "no link usr/bin/quenvale"
program="$(readlink -f "$usr/bin/quenvale")"
[ -x "$program" ] || fail "usr/bin/quenvale leads to no program"
appdir="$(dirname "$program")"
for f in quenvale.qhc quenvale.qch; do [ -s "$appdir/$f" ] || fail "no $f next to the program"; done
[ -s "$appdir/../lic/README.txt" ] || fail "no license folder at $appdir/../lic"

desktop="$usr/share/applications/quenvale.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry refused"
fi
grep -qx 'Exec=quenvale' "$desktop" || fail "desktop entry starts something else"
for size in 16 22 24 32 48 64 128 256; do
    [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/quenvale.png" ] || fail "no ${size}px icon"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/quenvale.svg" ] || fail "no scalable icon"

# The library: a versioned object with its soname, the header and a pkg-config file.
lib="$(ls "$usr"/lib*/libTavrin.so.0.* 2>/dev/null | head -n 1 || true)"
[ -n "$lib" ] || fail "no versioned libTavrin.so"
libdir="$(dirname "$lib")"
readelf -d "$lib" | grep -q 'SONAME.*\[libTavrin\.so\.0\]' || fail "soname is not libTavrin.so.0"
[ "$(readlink "$libdir/libTavrin.so")" = "libTavrin.so.0" ] || fail "libTavrin.so does not lead to the soname"
export PKG_CONFIG_LIBDIR="$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$stage"
[ "$(pkg-config --modversion tavrin)" != "" ] || fail "pkg-config knows no tavrin"
# shellcheck disable=SC2086
"$cc" $cflags -o "$work/tavrin_example" "$example" $(pkg-config --cflags --libs tavrin) \
    || fail "the example does not build against the installed library"
LD_LIBRARY_PATH="$libdir" "$work/tavrin_example" "$symbols" || fail "the example failed"

# The installed program on the virtual X server, from a fresh profile.
seed_profile "$work/home" "$testpki"
(cd "$work" && exec "$usr/bin/quenvale") &
pid=$!
wait_window "Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject" "$pid"
main="$window"
wait_ready
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+h
wait_window_type POPUP_MENU
xdotool key q
wait_window "Quenvale Help" "$pid"
settle
import -window root "$screenshot"
# The help engine holds the installed collection open.
reads_collection() {
    local fd
    for fd in /proc/"$pid"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$appdir/quenvale.qhc" ] && return 0
    done
    return 1
}
wait_until 10 "the help engine to open $appdir/quenvale.qhc" reads_collection \
    || fail "the installed program does not read $appdir/quenvale.qhc"

quit_by_menu "$main" || fail "the installed program did not end cleanly after File > Quit"
echo "ok: installed, example built and run, program started with its help; screenshot in $screenshot"
