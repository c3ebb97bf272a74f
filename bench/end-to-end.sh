#!/bin/sh
# End to end under Wine: kavrin.exe verifying one 2 GiB file and 10,000 files of 4 KiB (loading
# included), and the creation run over the same files, each beside cat and 7-Zip 21.07 for Windows
# (7za.exe h -scrcCRC32) under the same Wine, in the same repetition. Data goes to build/bench-data
# (about 2.1 GB); 7za.exe comes from the npm package 7zip-bin@5.2.0 and is checked before it runs.
# Usage: bench/end-to-end.sh [repetitions, default 3] [runs: verify,create (default), verify, create]
#        [more options of bench/end_to_end.py: --sets big|small, --big-mib N, --small-count N,
#        --build DIR, --costs, --busy-core]
set -eu
cd "$(dirname "$0")/.."
bench/setup.sh
export LC_ALL="${LC_ALL:-C.UTF-8}"
tools=build/bench-tools
sum=31fd52f8996986623cf52c3b4d0f7ac74a9dec63fc16c902cef673eed550c435
if ! echo "$sum  $tools/7za.exe" | sha256sum -c --status 2>/dev/null; then
    mkdir -p "$tools"
    (cd "$tools" && rm -rf package && npm pack --silent 7zip-bin@5.2.0 >/dev/null &&
        tar xzf 7zip-bin-5.2.0.tgz package/win/ia32/7za.exe && mv package/win/ia32/7za.exe . && rm -rf package)
fi
echo "$sum  $tools/7za.exe" | sha256sum -c --status || { echo "7za.exe: wrong SHA-256" >&2; exit 1; }
cmake --preset windows >/dev/null
cmake --build --preset windows --target kavrin kavrin_verify_drive kavrin_create_bench kavrin_wine_costs \
    kavrin_overlap_bench >/dev/null
prefix=build/windows/wineprefix-bench
scripts/wine-prefix.sh "$prefix" null
export WINEARCH=win32 WINEPREFIX="$(cd "$prefix" && pwd)" WINEDEBUG=-all
. scripts/wine-env.sh
unset DISPLAY WAYLAND_DISPLAY || true
# The server first, with its output away from ours (as scripts/wine-ctest.sh does).
wineserver -p </dev/null >/dev/null 2>&1 || true  # already running for this prefix
wine wineboot </dev/null >/dev/null 2>&1
# The association is already made, so the window asks nothing at start.
wine regedit /S "$(winepath -w tests/wineprefix.reg)" </dev/null >/dev/null 2>&1
status=0
reps=${1:-3}
runs=${2:-verify,create}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
python3 bench/end_to_end.py --reps "$reps" --runs "$runs" "$@" || status=$?
wineserver -k || true
exit $status
