#!/bin/sh
# Builds kavrin.exe and runs it under Wine, optionally with an SFV file to verify.
# With a display the window opens there, in a prefix of its own where the program asks, as on a
# new machine, whether ".sfv" files should open with it. Without one the program runs on a virtual
# X server in another prefix, prepared as the tests' is (".sfv" already the program's, so nothing
# is asked): the command waits until the list is verified, saves a screenshot to
# build/screenshot.png and prints the list's outcome (through kavrin-cli where it is built).
# Usage: scripts/run.sh [file.sfv]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target kavrin

export WINEARCH=win32 WINEDEBUG=-all
. "$root/scripts/wine-env.sh"

sfv=""
if [ $# -gt 0 ]; then
  list=$(readlink -f "$1")
fi

if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX="$root/build/windows/wineprefix-run"
  scripts/wine-prefix.sh "$WINEPREFIX" desktop
  [ $# -gt 0 ] && sfv=$(winepath -w "$list" 2>/dev/null)
  exec wine "$root/build/windows/kavrin.exe" ${sfv:+"$sfv"}
fi

cmake --build --preset windows --target window-probe >/dev/null
export WINEPREFIX="$root/build/windows/wineprefix-run-headless"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/build/windows/run-display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
# Xvfb names the display it took once it is ready for clients.
for _ in $(seq 1 600); do
  [ -s "$root/build/windows/run-display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$root/build/windows/run-display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$root/build/windows/run-display")"
scripts/wine-prefix.sh "$WINEPREFIX" desktop
# The registry values the tests start from: ".sfv" is already the program's.
wine regedit /S "$(winepath -w "$root/tests/wineprefix.reg")" </dev/null >/dev/null 2>&1
[ $# -gt 0 ] && sfv=$(winepath -w "$list" 2>/dev/null)

wine "$root/build/windows/kavrin.exe" ${sfv:+"$sfv"} </dev/null >/dev/null 2>&1 &
# Wait until the window is up (and, with a list, has verified it), then give it a moment to paint.
probe_status=0
wine "$root/build/windows/window-probe.exe" ${sfv:+--verified} </dev/null >"$root/build/windows/run-shown" 2>/dev/null \
  || probe_status=$?
shown=$(tr -d '\r' <"$root/build/windows/run-shown")
sleep 1
shot="$root/build/screenshot.png"
import -display "$DISPLAY" -window root "$shot"
echo "No display: the program ran on a virtual X server; its screenshot is $shot"
case $shown in
  question*) echo "The program asked the association question: the prefix is not prepared" >&2; exit 1 ;;
  none*) echo "The program's window did not come up" >&2; exit 1 ;;
esac
[ "$probe_status" -eq 0 ] || { echo "The list was not verified: the window shows \"$shown\"" >&2; exit 1; }
[ -n "$sfv" ] || exit 0
label=$(printf '%s\n' "$shown" | tail -n 1)

# The list's outcome on the terminal.
if grep -q 'add_executable(kavrin-cli' cmake/Native.cmake 2>/dev/null; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target kavrin-cli >/dev/null
  build/native/kavrin-cli verify "$list" || true
else
  echo "$1: the window shows \"${label:-nothing}\" (kavrin-cli, which prints each entry, is not in this tree)"
fi
