#!/bin/sh
# Runs the tests that measure the windows at the screen's DPI again on a screen of another DPI:
# in a prefix of its own (made once), with Wine's LogPixels set there.
# Usage: scripts/wine-dpi.sh BUILD_FOLDER DPI
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
dpi=$2
prefix="$build/wineprefix-dpi$dpi"
export WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG=-all
. "$root/scripts/wine-env.sh"
unset DISPLAY WAYLAND_DISPLAY || true
"$root/scripts/wine-prefix.sh" "$prefix" null
# The server first, with its output away from the caller's: Wine's helper processes would hold
# the caller's pipes open.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine wineboot </dev/null >/dev/null 2>&1
wine regedit /S "$(winepath -w "$root/tests/wineprefix.reg")" </dev/null >/dev/null 2>&1
# Wine reads the screen's DPI from either key when a program starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
log="$build/wine-dpi$dpi.log"
status=0
KAVRIN_EXPECT_DPI=$dpi wine "$build/kavrin_tests.exe" --gtest_filter='ScreenDpi.*:TrayIcon.IconResources' \
  </dev/null >"$log" 2>&1 || status=$?
cat "$log"
wineserver -k </dev/null >/dev/null 2>&1 || true
exit $status
