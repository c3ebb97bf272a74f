#!/bin/sh
# kavrin-cli natively beside cat, 7zz (hashing only), rhash and cksfv, page-cached: one 2 GiB file
# (medians of 3), 10,000 files of 4 KiB and 100,000 files of 4 KiB (medians of 7 and 3), each
# list verified and created. Data goes to build/bench-cli (about 2.6 GB); the table is printed
# in the README's form.
# Usage: bench/cli.sh [--sets big,small,many] [--jobs N (kavrin-cli's -j; default: its own choice)]
set -eu
cd "$(dirname "$0")/.."
scripts/setup-deps.sh 7zip rhash cksfv python3
cmake --preset native >/dev/null
cmake --build --preset native --target kavrin-cli >/dev/null
exec python3 bench/cli_bench.py --cli build/native/kavrin-cli --data build/bench-cli "$@"
