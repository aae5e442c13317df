#!/usr/bin/env bash
# The whole test run: set-up, a normal build with the full suite, then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# The house rules first: the layering of the folders and one format.
python3 scripts/check-layers.py
bash scripts/check-format.sh

# Warnings are errors here, with the compiler the set-up installs.
bash scripts/build.sh build -DQUIMBEL_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")

# The sanitizers' settings hold for the build too: it runs instrumented tools (the demo
# archive's pictures and speech).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUIMBEL_SANITIZE=ON -DQUIMBEL_BENCH=OFF -DQUIMBEL_WERROR=ON
(cd build-asan && ctest --output-on-failure -j "$jobs")
