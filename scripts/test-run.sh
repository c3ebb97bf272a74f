#!/bin/sh
# Tests a newcomer's first run: scripts/run.sh with a list and no display, in a fresh prefix,
# without a network where the system allows it. The program must not ask the association
# question, the list must be verified before the screenshot is taken, and the list's outcome must
# come out on the terminal (each entry through kavrin-cli where the tree has it, else the
# window's total).
# Usage: scripts/test-run.sh
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -z "${KAVRIN_OFFLINE:-}" ] && unshare -n true 2>/dev/null; then
  KAVRIN_OFFLINE=1 exec unshare -n "$0" "$@"
fi

status=0
fail() { printf 'FAIL: %s\n' "$*"; status=1; }
pass() { printf 'ok   %s\n' "$*"; }

work="$root/build/run-test"
rm -rf "$work" "$root/build/windows/wineprefix-run-headless" "$root/build/screenshot.png"
mkdir -p "$work"
printf 'intact\n' >"$work/a.txt"
printf 'damaged\n' >"$work/b.txt"
# A file's CRC-32, from the trailer gzip writes (the CRC-32 of the data, little-endian).
crc() { printf '%08x\n' "0x$(gzip -c <"$1" | tail -c 8 | od -An -N4 -tx4 | tr -d ' \n')"; }
printf 'a.txt %s\r\nb.txt 00000000\r\nmissing.bin 12345678\r\n' "$(crc "$work/a.txt")" >"$work/list.sfv"

run_status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh "$work/list.sfv" 2>&1) || run_status=$?
[ "$run_status" -eq 0 ] && pass "run.sh without a display" || fail "run.sh ended with $run_status: $output"
[ -s "$root/build/screenshot.png" ] && pass "screenshot saved" || fail "no build/screenshot.png"
if grep -q 'add_executable(kavrin-cli' cmake/Native.cmake; then
  outcome="a.txt: OK
b.txt: FAILED
missing.bin: FAILED open or read"
else
  outcome="$work/list.sfv: the window shows \"Total progress (2 of 3 files)\""
fi
printf '%s\n' "$outcome" | {
  missing=""
  while IFS= read -r line; do
    printf '%s\n' "$output" | grep -qxF "$line" || missing="$missing [$line]"
  done
  [ -z "$missing" ]
} && pass "the list's outcome on the terminal" || fail "outcome lines missing from [$output]"

if [ $status -eq 0 ]; then echo "First-run tests passed"; else echo "First-run tests FAILED"; fi
exit $status
