#!/bin/sh
# Tests the Windows packages under Wine: packages the windows preset's build (its update address is
# on 127.0.0.1; the whole test runs without a network where the system allows it), checks the
# portable zip and the checksums, then in a fresh prefix installs silently, checks the files, the
# Start menu shortcut, the association, the PATH entry and the uninstaller's entry, starts the
# installed program (no association question: its main window comes first) and uninstalls
# silently, which must leave none of it; an association that is no longer this copy's stays.
# Usage: scripts/test-package.sh
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -z "${KAVRIN_OFFLINE:-}" ] && unshare -n true 2>/dev/null; then
  KAVRIN_OFFLINE=1 exec unshare -n "$0" "$@"
fi

out="$root/build/package-test"
scripts/package.sh --preset windows --out "$out" >/dev/null
cmake --build --preset windows --target window-probe >/dev/null
version=$(sed -n 's/^project(Kavrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="$out/Kavrin-$version-setup.exe"

status=0
fail() { printf "FAIL: %s\n" "$*"; status=1; }
pass() { printf "ok   %s\n" "$*"; }
expect() {  # what, expected, actual
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

# The checksums and the portable zip.
(cd "$out" && sha256sum --quiet -c SHA256SUMS) && pass "SHA256SUMS" || fail "SHA256SUMS"
listing=$(unzip -Z1 "$out/Kavrin-$version-portable.zip" | sort | tr '\n' ' ')
wanted="Kavrin-$version/ Kavrin-$version/LICENSE.txt Kavrin-$version/README.md Kavrin-$version/THIRD-PARTY-NOTICES.txt"
if [ -f build/windows/kavrin-cli.exe ]; then wanted="$wanted Kavrin-$version/kavrin-cli.exe"; fi
wanted=$(printf '%s\n' $wanted "Kavrin-$version/kavrin.exe" | sort | tr '\n' ' ')
expect "portable zip contents" "$wanted" "$listing"
notices=$(unzip -p "$out/Kavrin-$version-portable.zip" "Kavrin-$version/THIRD-PARTY-NOTICES.txt")
for text in "GCC RUNTIME LIBRARY EXCEPTION" "mingw-w64-libraries/winpthreads" "Upstream-Name: mingw-w64" \
            "GNU GENERAL PUBLIC LICENSE"; do
  case $notices in *"$text"*) pass "notices hold \"$text\"" ;; *) fail "notices lack \"$text\"" ;; esac
done

# A fresh prefix, headless, for a user whose home is a temporary folder: Wine's menu builder would
# turn the Start menu shortcut into a desktop entry there.
prefix="$root/build/windows/wineprefix-package"
rm -rf "$prefix" "$out/home"
mkdir -p "$out/home"
export HOME="$out/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME || true
unset DISPLAY WAYLAND_DISPLAY || true
scripts/wine-prefix.sh "$prefix" null >/dev/null
export WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG=-all
. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

quiet() { "$@" </dev/null >/dev/null 2>&1; }
# The data of a registry value ("" for the default value), empty when it is absent.
regval() {  # key, value name
  if [ -z "$2" ]; then set -- "$1" /ve; else set -- "$1" /v "$2"; fi
  wine reg query "$@" </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^    .*    REG_[A-Z_]*    //p' | head -n 1
}
has_key() { wine reg query "$1" </dev/null >/dev/null 2>&1; }
unix_path() { winepath -u "$1" 2>/dev/null; }

local_appdata=$(wine cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null | tr -d '\r')
app_data=$(wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')
dir="$local_appdata\\Programs\\Kavrin"
exe="$dir\\kavrin.exe"
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Kavrin.lnk")
classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavrin'
files="kavrin.exe Uninstall.exe README.md LICENSE.txt THIRD-PARTY-NOTICES.txt"
[ -f build/windows/kavrin-cli.exe ] && files="$files kavrin-cli.exe"

install() {  # extra options
  quiet wine "$setup" /S "$@"
  wineserver -w
}
uninstall() {
  quiet wine "$(unix_path "$dir\\Uninstall.exe")" /S
  wineserver -w
}

check_installed() {
  for f in $files; do
    [ -f "$(unix_path "$dir\\$f")" ] && pass "installed $f" || fail "$f not installed in $dir"
  done
  # The shortcut holds the target's path in UTF-16 or in one byte per character.
  if [ -f "$shortcut" ] && tr -d '\000' <"$shortcut" | LC_ALL=C grep -aqF "$exe"
  then pass "Start menu shortcut to $exe"; else fail "no Start menu shortcut Kavrin.lnk to $exe"; fi
  expect ".sfv names the file type" "Kavrin.SFV" "$(regval "$classes\\.sfv" "")"
  expect "file type's display name" "SFV File" "$(regval "$classes\\Kavrin.SFV" "")"
  expect "file type's icon" "\"$exe\",0" "$(regval "$classes\\Kavrin.SFV\\DefaultIcon" "")"
  expect "file type's open command" "\"$exe\" \"%1\"" "$(regval "$classes\\Kavrin.SFV\\shell\\open\\command" "")"
  expect "uninstaller listed" "\"$dir\\Uninstall.exe\"" "$(regval "$uninstall_key" UninstallString)"
  expect "listed name" "Kavrin" "$(regval "$uninstall_key" DisplayName)"
  expect "listed version" "$version" "$(regval "$uninstall_key" DisplayVersion)"
}

check_removed() {
  [ -e "$(unix_path "$dir")" ] && fail "$dir left behind: $(ls "$(unix_path "$dir")" | tr '\n' ' ')" \
    || pass "program folder removed"
  [ -e "$shortcut" ] && fail "shortcut left behind" || pass "shortcut removed"
  has_key "$uninstall_key" && fail "uninstaller entry left behind" || pass "uninstaller entry removed"
}

# 1. A user with a PATH of their own installs with the folder on PATH, starts the program, and
#    uninstalls: nothing of the program is left, the PATH is as it was.
quiet wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools' /f
install /ADDTOPATH
check_installed
expect "no desktop entries from Wine's menu builder" "" "$(find "$HOME" -name '*.desktop' -o -name '*.menu')"
expect "PATH gains the program's folder" "C:\\tools;$dir" "$(regval 'HKCU\Environment' Path)"

# The installed program starts as from its shortcut: the association is its own, so no question.
wine "$(unix_path "$exe")" </dev/null >/dev/null 2>&1 &
shown=$(wine build/windows/window-probe.exe </dev/null 2>/dev/null | tr -d '\r')
wineserver -k >/dev/null 2>&1 || true
if [ "$shown" = question ] && ! grep -Eq 'HKEY_CURRENT_USER|Software.+Classes' shell/FileTypeAssociation*; then
  # Windows shows the per-user classes under HKEY_CLASSES_ROOT; Wine does not, and the program
  # reads only HKEY_CLASSES_ROOT until it looks at the per-user classes itself.
  echo "note the installed program asked: Wine's HKEY_CLASSES_ROOT lacks the per-user classes"
else
  expect "installed program starts without the question" window "$shown"
fi

# The installed command line verifies a list.
if [ -f "$(unix_path "$dir\\kavrin-cli.exe")" ]; then
  lists="$out/lists"
  mkdir -p "$lists"
  printf 'intact\n' >"$lists/a.txt"
  gz=$(gzip -c <"$lists/a.txt" | tail -c 8 | od -An -N4 -tx4 | tr -d ' \n')  # its CRC-32
  printf 'a.txt %s\r\n' "$gz" >"$lists/list.sfv"
  verified=$(wine "$(unix_path "$dir\\kavrin-cli.exe")" verify "$(winepath -w "$lists/list.sfv")" </dev/null 2>&1 \
    | tr -d '\r') || true
  expect "installed kavrin-cli.exe verifies a list" "a.txt: OK" "$verified"
fi

uninstall
check_removed
has_key "$classes\\.sfv" && fail ".sfv association left behind" || pass ".sfv association removed"
has_key "$classes\\Kavrin.SFV" && fail "file type left behind" || pass "file type removed"
expect "PATH back as it was" 'C:\tools' "$(regval 'HKCU\Environment' Path)"

# 2. Without /ADDTOPATH the PATH is not touched; a PATH that held only the folder loses the value.
quiet wine reg delete 'HKCU\Environment' /v Path /f
install
expect "PATH untouched without /ADDTOPATH" "" "$(regval 'HKCU\Environment' Path)"
uninstall
check_removed
install /ADDTOPATH
expect "PATH made of the folder alone" "$dir" "$(regval 'HKCU\Environment' Path)"
uninstall
has_key 'HKCU\Environment' || fail "HKCU\\Environment gone"
expect "PATH value removed with its only entry" "" "$(regval 'HKCU\Environment' Path)"

# 3. An association that is no longer this copy's stays: ".sfv" taken by another program, or our
#    file type's command pointing at another copy.
install
quiet wine reg add "$classes\\.sfv" /ve /d Other.SFV /f
uninstall
check_removed
expect "another program's .sfv stays" "Other.SFV" "$(regval "$classes\\.sfv" "")"
quiet wine reg delete "$classes\\.sfv" /f || true
quiet wine reg delete "$classes\\Kavrin.SFV" /f || true

install
quiet wine reg add "$classes\\Kavrin.SFV\\shell\\open\\command" /ve /d '"C:\elsewhere\kavrin.exe" "%1"' /f
uninstall
check_removed
expect "another copy's association stays (.sfv)" "Kavrin.SFV" "$(regval "$classes\\.sfv" "")"
expect "another copy's association stays (command)" '"C:\elsewhere\kavrin.exe" "%1"' \
  "$(regval "$classes\\Kavrin.SFV\\shell\\open\\command" "")"

if [ $status -eq 0 ]; then echo "Package tests passed"; else echo "Package tests FAILED"; fi
exit $status
