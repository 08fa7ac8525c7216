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

# The datafile target plays the songs it loads with the library's player, whose
# timer needs an X display: a private Xvfb for the run.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
if [ -s "$display_file" ]; then
    export DISPLAY=":$(head -n 1 "$display_file")"
else
    echo "fuzz: no X display, songs are only loaded" >&2
    unset DISPLAY
fi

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
