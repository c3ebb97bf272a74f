#!/bin/sh
# Installs what the benchmarks and the fuzz target need beyond the test command's packages: zlib
# (the reference crc32()), fincore (util-linux), Python for the end-to-end driver, clang for
# libFuzzer. Does nothing when they are all present. Run as root. The end-to-end benchmark also
# needs npm, which fetches its Windows peer (7-Zip's 7za.exe).
set -eu
cd "$(dirname "$0")/.."
scripts/setup-deps.sh zlib1g-dev util-linux python3 clang
