#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan), seeds
# them from the sample game folders and runs each for the given seconds.
# Usage: scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$top/build-fuzz"
corpus="$top/build-fuzz/corpus"

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOR_FUZZ=ON -DKOR_UNIT_ONLY=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" --target make_fuzz_seeds
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(sed -n 's/^kor_fuzz_target(\([a-z_]*\).*/\1/p' "$top"/tests/fuzz/CMakeLists.txt))
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
"$build/tests/fuzz/make_fuzz_seeds" "$top/build/test-data/game" "$corpus" "$top/build/test-data/game-early"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
failed=0
for t in "${targets[@]}"; do
    mkdir -p "$corpus/$t" "$build/crashes/$t"
    echo "== $t for ${seconds}s"
    # An input that takes over 10 s counts as a hang. What the readers print
    # (message boxes without a window, traces) is not kept.
    if ! "$build/tests/fuzz/$t" "$corpus/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/crashes/$t/" >/dev/null 2>"$build/$t.log"; then
        status=1
        failed=$((failed + 1))
        tail -40 "$build/$t.log"
    fi
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb" "$build/$t.log" || true
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
exit $status
