#!/usr/bin/env bash
# Runs every test: sets the machine up, builds, runs the unit and end-to-end
# tests, then builds the unit tests with AddressSanitizer and UBSan and runs them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

echo "== Unit and end-to-end tests"
# A failing screen comparison keeps its pictures here: only this run's are kept.
rm -rf "$top/build/e2e-failures"
(cd "$top/build" && ctest --output-on-failure -j4)

echo "== Unit tests under AddressSanitizer and UBSan"
asan="$top/build-asan"
cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DKOR_SANITIZE=ON -DKOR_UNIT_ONLY=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -L unit -j4)

echo "== Fuzz targets, a short run each"
bash "$top/scripts/fuzz.sh" 12
