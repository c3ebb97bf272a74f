#!/bin/sh
# Builds the release and packages it for Windows: build/package/Kavrin-<version>-setup.exe (an
# NSIS installer, per user), build/package/Kavrin-<version>-portable.zip and SHA256SUMS beside
# them. Both hold kavrin.exe, kavrin-cli.exe where the build has it, README.md, LICENSE.txt and
# THIRD-PARTY-NOTICES.txt.
# Usage: scripts/package.sh [--preset PRESET] [--out FOLDER]
#   --preset  the configure preset to build (windows-release; the tests package the windows
#             preset, whose update address is on 127.0.0.1)
#   --out     where the packages go (build/package)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
preset=windows-release
out=build/package
while [ $# -gt 0 ]; do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: scripts/package.sh [--preset PRESET] [--out FOLDER]" >&2; exit 2 ;;
  esac
done
scripts/setup-deps.sh nsis zip
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kavrin
build="$root/build/$preset"
targets=$(cmake --build --preset "$preset" --target help 2>/dev/null || true)
if printf '%s\n' "$targets" | grep -q '[. ]kavrin-cli$'; then
  cmake --build --preset "$preset" --target kavrin-cli
fi

version=$(sed -n 's/^project(Kavrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage="$out/stage/Kavrin-$version"
rm -rf "$out/stage"
mkdir -p "$stage"
cp "$build/kavrin.exe" "$stage/"
[ -f "$build/kavrin-cli.exe" ] && cp "$build/kavrin-cli.exe" "$stage/"
# Text files with Windows line ends, so that any editor shows them right.
sed 's/$/\r/' README.md >"$stage/README.md"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
packaging/notices.sh "$out/stage/notices.txt"
sed 's/$/\r/' "$out/stage/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt"

setup="Kavrin-$version-setup.exe"
portable="Kavrin-$version-portable.zip"
rm -f "$out/$setup" "$out/$portable" "$out/SHA256SUMS"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out/$setup" \
  -DICON="$root/res/icons/app.ico" packaging/windows/kavrin.nsi
(cd "$out/stage" && zip -q -X -r "$out/$portable" "Kavrin-$version")
(cd "$out" && sha256sum "$setup" "$portable" >SHA256SUMS)
rm -rf "$out/stage"
echo "Packages in $out:"
(cd "$out" && cat SHA256SUMS)
