#!/bin/sh
# Tests scripts/install-desktop.sh under a temporary HOME, without a network
# where the system allows it: the desktop entry passes desktop-file-validate, an .sfv file (in any
# letter case) is text/x-sfv and opens with kavrin.desktop, the launcher verifies a list on a
# virtual X server without the association question (screenshot: build/desktop-test.png), and
# --uninstall removes it all. (Wine's menu builder is checked by the package test, where the
# installer's Start menu shortcut would give it something to add.)
# Usage: scripts/test-desktop.sh
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -z "${KAVRIN_OFFLINE:-}" ] && unshare -n true 2>/dev/null; then
  KAVRIN_OFFLINE=1 exec unshare -n "$0" "$@"
fi
cmake --build --preset windows --target kavrin window-probe >/dev/null

status=0
fail() { printf 'FAIL: %s\n' "$*"; status=1; }
pass() { printf 'ok   %s\n' "$*"; }
expect() {  # what, expected, actual
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

work="$root/build/desktop-test"
rm -rf "$work"
# (No space in it: xdg-mime of xdg-utils 1.1.3 splits its data folders at spaces.)
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
  GNOME_DESKTOP_SESSION_ID WAYLAND_DISPLAY DISPLAY || true
export XDG_DATA_DIRS=/usr/local/share:/usr/share
data="$HOME/.local/share"
prefix="$data/kavrin/wineprefix"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

scripts/install-desktop.sh --preset windows >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

installed="$data/kavrin/kavrin.exe
$HOME/.local/bin/kavrin
$data/applications/kavrin.desktop
$data/mime/packages/kavrin-sfv.xml"
for n in 16 24 32 48 64 128 256; do installed="$installed
$data/icons/hicolor/${n}x$n/apps/kavrin.png"; done
nl='
'
IFS=$nl
for f in $installed; do
  if [ -f "$f" ]; then pass "installed ${f#"$HOME"/}"; else fail "missing $f"; fi
done
unset IFS
[ -x "$HOME/.local/bin/kavrin" ] && pass "launcher executable" || fail "launcher not executable"
for n in 16 24 32 48 64 128 256; do
  expect "icon ${n}x$n" "${n}x$n" "$(identify -format '%wx%h' "$data/icons/hicolor/${n}x$n/apps/kavrin.png")"
done
if out=$(desktop-file-validate "$data/applications/kavrin.desktop" 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi

lists="$work/my lists"
mkdir -p "$lists"
printf 'first file\n' >"$lists/a.txt"
printf 'second file\n' >"$lists/b.txt"
printf 'third file\n' >"$lists/c.txt"
# A file's CRC-32, from the trailer gzip writes (the CRC-32 of the data, little-endian).
crc() { printf '%08x\n' "0x$(gzip -c <"$1" | tail -c 8 | od -An -N4 -tx4 | tr -d ' \n')"; }
{
  printf '; made by the desktop test\r\n'
  for f in a.txt b.txt c.txt; do printf '%s %s\r\n' "$f" "$(crc "$lists/$f")"; done
} >"$lists/check list.sfv"
printf 'x' >>"$lists/c.txt"  # damaged after its checksum was taken
cp "$lists/check list.sfv" "$lists/UPPER.SFV"

expect "type of an .sfv file" text/x-sfv "$(xdg-mime query filetype "$lists/check list.sfv")"
expect "type of an .SFV file" text/x-sfv "$(xdg-mime query filetype "$lists/UPPER.SFV")"
expect "default application" kavrin.desktop "$(xdg-mime query default text/x-sfv)"

# The launcher verifies the list as a double click would start it, on a virtual X server.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
# Xvfb names the display it took once it is ready for clients.
for _ in $(seq 1 600); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
"$HOME/.local/bin/kavrin" "$lists/check list.sfv" >"$work/launcher.log" 2>&1 &
launcher_pid=$!
shown=$(WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG=-all sh -c \
  '. "$1/scripts/wine-env.sh"; wine "$1/build/windows/window-probe.exe" --verified 3' sh "$root" \
  </dev/null 2>/dev/null | tr -d '\r' | tr '\n' '|')
expect "launcher shows the verified list without asking" "window|Total progress (3 of 3 files)|" "$shown"
sleep 1  # let the last rows paint for the picture
import -display "$DISPLAY" -window root "$root/build/desktop-test.png"
echo "screenshot: build/desktop-test.png"
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
wait "$launcher_pid" 2>/dev/null || true


scripts/install-desktop.sh --uninstall >/dev/null
IFS=$nl
for f in $installed; do
  if [ -e "$f" ]; then fail "left behind: $f"; fi
done
unset IFS
[ -e "$data/kavrin" ] && fail "left behind: $data/kavrin" || pass "program folder and prefix removed"
[ "$(xdg-mime query filetype "$lists/check list.sfv")" != text/x-sfv ] && pass "text/x-sfv gone" \
  || fail "text/x-sfv still known"
expect "no default application" "" "$(xdg-mime query default text/x-sfv)"
if grep -qs kavrin.desktop "$HOME/.config/mimeapps.list"; then fail "mimeapps.list still names kavrin.desktop"
else pass "mimeapps.list forgets kavrin.desktop"; fi

if [ $status -eq 0 ]; then echo "Desktop tests passed"; else echo "Desktop tests FAILED"; fi
exit $status
