#!/bin/sh
# Poses the program's windows on a virtual X server with a Wine desktop and saves the pictures
# the README shows: docs/main-window.png (part-way through verifying a set with intact, damaged,
# missing and pending files, comments open), docs/unicode-names.png (a verified list with names and
# comments in Cyrillic, Greek and Latin beyond Latin-1), docs/create-dialog.png,
# docs/progress-dialog.png, docs/results.png (a finished run with every state and its summary) and
# docs/results-menu.png (the results list's context menu). Given a DPI other than 96, the screen
# has that DPI (Wine's LogPixels, in a prefix of its own) and the pictures' names end in -<DPI>dpi.
# Usage: scripts/screenshots.sh [DPI]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --build --preset windows --target kavrin post-command kavrin_tests >/dev/null
dpi=${1:-96}
suffix=""
[ "$dpi" = 96 ] || suffix="-${dpi}dpi"
# Room for the widened main window at the DPI.
screen="$(( 1024 * dpi / 96 ))x$(( 768 * dpi / 96 ))"
prefix="$root/build/windows/wineprefix-shots$suffix"
shots="$root/build/shots$suffix"
rm -rf "$shots"
mkdir -p "$shots" docs
export WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG=-all
. "$root/scripts/wine-env.sh"
display=:$(( ($$ % 400) + 100 ))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
sleep 1
scripts/wine-prefix.sh "$prefix" desktop
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$screen" /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
# The desktop and the fonts take the DPI when Wine starts again.
wineserver -k >/dev/null 2>&1 </dev/null || true
export KAVRIN_SHOTS="$(winepath -w "$shots")"
wine reg add 'HKCU\Software\Classes\.sfv' /ve /d Kavrin.SFV /f >/dev/null 2>&1 </dev/null

# The main window over a generated set; a 3 GiB sparse part keeps the run busy for the picture.
set_dir="$shots/Holiday Photos"
mkdir -p "$set_dir"
head -c 300000 /dev/urandom >"$set_dir/album.part1.rar"
head -c 300000 /dev/urandom >"$set_dir/album.part2.rar"
truncate -s 3G "$set_dir/album.part3.rar"
head -c 300000 /dev/urandom >"$set_dir/album.part4.rar"
head -c 120000 /dev/urandom >"$set_dir/cover.jpg"
head -c 2000 /dev/urandom >"$set_dir/index.nfo"
# Opens an SFV file in the program, opens its comments, saves the window as a picture and exits.
pose_main() {  # sfv file, output picture
  wine "$root/build/windows/kavrin.exe" "$(winepath -w "$1")" >/dev/null 2>&1 &
  wine "$root/build/windows/post-command.exe" Kavrin 1007 1500 >/dev/null 2>&1
  sleep 2
  import -display "$DISPLAY" -window root "$shots/pose.png"
  convert "$shots/pose.png" -trim +repage "$2"
  wine "$root/build/windows/post-command.exe" Kavrin 32773 >/dev/null 2>&1
  wineserver -w
}
crc() { python3 -c 'import sys, zlib; print("%08x" % (zlib.crc32(open(sys.argv[1], "rb").read()) & 0xffffffff))' "$1"; }
{
  printf '; Holiday photos, packed for the family server\r\n'
  printf '; Checked on the way out - please verify after copying\r\n'
  for f in album.part1.rar album.part2.rar album.part4.rar cover.jpg index.nfo; do
    printf '%s %s\r\n' "$f" "$(crc "$set_dir/$f")"
  done
  printf 'album.part3.rar 480bbe37\r\n'
  printf 'album.part5.rar 1c291ca3\r\n'
} >"$set_dir/album.sfv"
# Damage one part after its checksum was taken.
printf 'x' | dd of="$set_dir/album.part2.rar" bs=1 seek=1000 conv=notrunc 2>/dev/null
pose_main "$set_dir/album.sfv" docs/main-window$suffix.png

# The main window after verifying a list whose names and comments are in Cyrillic, Greek and
# Latin beyond Latin-1, written as UTF-8 without a byte-order mark, as the program writes it.
# Wine's Tahoma has no Greek letters (the Windows one has); link it to DejaVu Sans, as Windows
# links its dialog font to others for the scripts it lacks.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
  /t REG_MULTI_SZ /d 'DejaVuSans.ttf,DejaVu Sans' /f >/dev/null 2>&1 </dev/null
wineserver -w
trip_dir="$shots/Trip"
trip_files='Київ — Майдан.jpg
Москва зимой.jpg
Санкт-Петербург.jpg
Ακρόπολη τη νύχτα.png
Θεσσαλονίκη.mp4
Łódź – plan miasta.pdf
Žluťoučký kůň.txt
İstanbul gezisi.txt'
mkdir -p "$trip_dir"
printf '%s\n' "$trip_files" | while IFS= read -r f; do head -c 90000 /dev/urandom >"$trip_dir/$f"; done
{
  printf '; Подорож 2024 — фотографії та відео\r\n'
  printf '; Ταξίδι στην Ελλάδα και την Ευρώπη\r\n'
  printf '%s\n' "$trip_files" | while IFS= read -r f; do printf '%s %s\r\n' "$f" "$(crc "$trip_dir/$f")"; done
  printf 'Οδηγός.pdf 5d1c0a77\r\n'
} >"$trip_dir/trip.sfv"
# Damage one file after its checksum was taken.
printf 'x' | dd of="$trip_dir/Санкт-Петербург.jpg" bs=1 seek=1000 conv=notrunc 2>/dev/null
pose_main "$trip_dir/trip.sfv" docs/unicode-names$suffix.png

take() {  # pose name, output file
  for _ in $(seq 1 120); do
    [ -f "$shots/$1.ready" ] && break
    sleep 0.5
  done
  sleep 1
  import -display "$DISPLAY" -window root "$shots/$1.png"
  convert "$shots/$1.png" -trim +repage "$2"
  touch "$shots/$1.done"
}

for pose in create progress results menu; do
  case $pose in
    create) filter=DISABLED_Screenshots.CreateDialogWithRows; out=docs/create-dialog$suffix.png ;;
    progress) filter=DISABLED_Screenshots.CreateDialogAndProgress; out=docs/progress-dialog$suffix.png ;;
    results) filter=DISABLED_Screenshots.MainWindowResults; out=docs/results$suffix.png ;;
    menu) filter=DISABLED_Screenshots.ResultsContextMenu; out=docs/results-menu$suffix.png ;;
  esac
  (cd build/windows && wine kavrin_tests.exe --gtest_also_run_disabled_tests --gtest_filter="$filter" \
     </dev/null >/dev/null 2>&1) &
  run_pid=$!
  take "$pose" "$out"
  wait "$run_pid" || true
done
wineserver -k >/dev/null 2>&1 || true
kill "$xvfb_pid" 2>/dev/null || true
echo "Saved docs/main-window$suffix.png, docs/unicode-names$suffix.png, docs/create-dialog$suffix.png," \
  "docs/progress-dialog$suffix.png, docs/results$suffix.png and docs/results-menu$suffix.png"
