#!/bin/sh
# Installs Kavrin for this user on a Linux desktop, no root needed, so that .sfv files open in it
# with a double click; --uninstall removes all of it again. Builds kavrin.exe first if needed.
#   ~/.local/share/kavrin/         kavrin.exe, and the Wine prefix it runs in (made here, with
#                                  ".sfv" already the program's, so it starts without asking)
#   ~/.local/bin/kavrin            the launcher: runs kavrin.exe under Wine, a Linux path argument
#                                  turned into the Windows one
#   ~/.local/share/applications/kavrin.desktop, the default application for text/x-sfv
#   ~/.local/share/mime/packages/kavrin-sfv.xml, the MIME type text/x-sfv for *.sfv (any case)
#   ~/.local/share/icons/hicolor/<n>x<n>/apps/kavrin.png, n = 16 to 256
# Usage: scripts/install-desktop.sh [--preset PRESET] [--uninstall]
#   --preset  the build to install (windows-release; the tests install the windows preset's, whose
#             update address is on 127.0.0.1)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
preset=windows-release
action=install
while [ $# -gt 0 ]; do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    --uninstall) action=uninstall; shift ;;
    *) echo "usage: scripts/install-desktop.sh [--preset PRESET] [--uninstall]" >&2; exit 2 ;;
  esac
done

data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
home="$data/kavrin"
launcher="$HOME/.local/bin/kavrin"
desktop="$data/applications/kavrin.desktop"
mime_package="$data/mime/packages/kavrin-sfv.xml"
icon_sizes="16 24 32 48 64 128 256"

# Removes kavrin.desktop from the text/x-sfv lines of a mimeapps.list, and lines left empty.
forget_default() {  # mimeapps.list
  [ -f "$1" ] || return 0
  awk '
    /^text\/x-sfv=/ {
      n = split(substr($0, 12), apps, ";"); kept = ""
      for (i = 1; i <= n; i++) if (apps[i] != "" && apps[i] != "kavrin.desktop") kept = kept apps[i] ";"
      if (kept == "") next
      $0 = "text/x-sfv=" kept
    }
    { print }' "$1" >"$1.kavrin" && mv "$1.kavrin" "$1"
}

if [ "$action" = uninstall ]; then
  if [ -d "$home/wineprefix" ]; then
    WINEPREFIX="$home/wineprefix" wineserver -k >/dev/null 2>&1 || true
  fi
  rm -rf "$home"
  rm -f "$launcher" "$desktop" "$mime_package"
  for n in $icon_sizes; do rm -f "$data/icons/hicolor/${n}x$n/apps/kavrin.png"; done
  forget_default "$config/mimeapps.list"
  forget_default "$data/applications/mimeapps.list"
  [ -d "$data/mime/packages" ] && update-mime-database "$data/mime" >/dev/null 2>&1 || true
  [ -d "$data/applications" ] && update-desktop-database "$data/applications" >/dev/null 2>&1 || true
  echo "Kavrin removed for $(id -un)."
  exit 0
fi

[ "$(id -u)" = 0 ] && scripts/setup-deps.sh
for tool in wine winepath update-mime-database xdg-mime; do
  command -v "$tool" >/dev/null 2>&1 && continue
  echo "install-desktop: $tool is missing; as root, scripts/setup-deps.sh installs it" >&2
  exit 1
done
exe="$root/build/$preset/kavrin.exe"
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kavrin >/dev/null

mkdir -p "$home" "$HOME/.local/bin" "$data/applications" "$data/mime/packages"
cp "$exe" "$home/kavrin.exe"
cp scripts/wine-env.sh "$home/wine-env.sh"

# The prefix, made once; ".sfv" is associated with the installed copy there as the program
# itself would write it.
export WINEARCH=win32 WINEPREFIX="$home/wineprefix" WINEDEBUG=-all
. "$root/scripts/wine-env.sh"
if [ ! -f "$WINEPREFIX/.kavrin-ready" ]; then
  echo "Creating the Wine prefix $WINEPREFIX (once)..."
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  for f in /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon; do
    [ -e "$f" ] && cp "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  touch "$WINEPREFIX/.kavrin-ready"
fi
win_exe=$(winepath -w "$home/kavrin.exe" 2>/dev/null)
# The user's classes, as on Windows; and HKEY_CLASSES_ROOT's own, since Wine does not show the
# user's classes there.
for classes in 'HKCU\Software\Classes' 'HKLM\Software\Classes'; do
  wine reg add "$classes\\.sfv" /ve /d Kavrin.SFV /f
  wine reg add "$classes\\Kavrin.SFV" /ve /d "SFV File" /f
  wine reg add "$classes\\Kavrin.SFV\\DefaultIcon" /ve /d "\"$win_exe\",0" /f
  wine reg add "$classes\\Kavrin.SFV\\shell\\open\\command" /ve /d "\"$win_exe\" \"%1\"" /f
done </dev/null >/dev/null 2>&1
wineserver -w

# The launcher, with the installed folder written in.
quoted=$(printf '%s' "$home" | sed "s/'/'\\\\''/g")  # for the launcher's single quotes
quoted=$(printf '%s' "$quoted" | sed 's/[|&\]/\\&/g')  # for sed's replacement
sed "s|@KAVRIN_HOME@|$quoted|" packaging/linux/kavrin-launcher.in >"$launcher"
chmod 755 "$launcher"

# The desktop entry; Exec quotes the launcher's path as the desktop entry format asks.
exec_path=$(printf '%s' "$launcher" | sed 's/[\\]/\\\\\\\\/g; s/["`$]/\\\\&/g; s/%/%%/g')
cat >"$desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Kavrin
GenericName=SFV Checker
Comment=Verify files against SFV checksum lists and create such lists
Icon=kavrin
Exec="$exec_path" %f
Terminal=false
MimeType=text/x-sfv;
Categories=Utility;
EOF

cp packaging/linux/kavrin-sfv.xml "$mime_package"
update-mime-database "$data/mime"
for n in $icon_sizes; do
  mkdir -p "$data/icons/hicolor/${n}x$n/apps"
  cp "res/icons/kavrin-$n.png" "$data/icons/hicolor/${n}x$n/apps/kavrin.png"
done
touch "$data/icons/hicolor"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$data/applications" || true
xdg-mime default kavrin.desktop text/x-sfv
echo "Kavrin installed for $(id -un): $launcher [file.sfv], and .sfv files open in it."
