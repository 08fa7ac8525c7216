#!/usr/bin/env bash
# Runs every benchmark program of the project (every *_bench under BUILD/tests)
# and prints one table: what was measured, its median over the repetitions, and
# its ratio to its comparison figure where it has one.
#
# Comparison figures, by the benchmarks' names within one program:
#   X beside XFloor (or X_Floor)      X / XFloor: the cost over a plain floor of the same work
#   X beside one name with "Straight"  X / Straight: a frame beside the same drawing issued straight
#   X/N for several N                  (X/N per N) / (X/smallest per smallest): 1.00 is linear growth
#
# Usage: scripts/bench.sh [BUILD] [REPETITIONS]   (default: build/ as scripts/setup.sh makes it, 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
reps=${2:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mapfile -t programs < <(find "$build/tests" -type f -name '*_bench' -perm -u+x | sort)
if [ ${#programs[@]} -eq 0 ]; then
    echo "bench.sh: no benchmark programs in $build/tests (a build without KOR_UNIT_ONLY and with libbenchmark-dev)" >&2
    exit 1
fi
for p in "${programs[@]}"; do
    name=$(basename "$p")
    echo "== $name" >&2
    # Each program runs in a scratch folder of its own, as some write files where they stand.
    mkdir -p "$out/run-$name"
    (cd "$out/run-$name" && "$p" --benchmark_repetitions="$reps" --benchmark_format=json >"$out/$name.json")
done

python3 - "$out" "${programs[@]}" <<'EOF'
import json
import os
import re
import statistics
import sys

out, programs = sys.argv[1], sys.argv[2:]
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def show(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3f %s" % (seconds / scale, unit)
    return "%.1f ns" % (seconds / 1e-9)


def medians(path):
    """run name -> median real time in seconds over the repetitions, in the program's order."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
            runs.setdefault(b.get("run_name", b["name"]), []).append(b["real_time"] * UNITS[b["time_unit"]])
    return {name: statistics.median(times) for name, times in runs.items()}


def comparisons(times):
    """run name -> (ratio, what it is compared with)."""
    result = {}
    base = {re.sub(r"_?Floor$", "", n): n for n in times if re.search(r"_?Floor$", n)}
    for n in times:
        if n in base.values():
            continue
        if n in base:
            result[n] = (times[n] / times[base[n]], base[n])
    straight = [n for n in times if "Straight" in n]
    plain = [n for n in times if n not in straight and n not in result and n not in base.values()
             and "/" not in n]
    if len(straight) == 1:
        for n in plain:
            result[n] = (times[n] / times[straight[0]], straight[0])
    families = {}
    for n in times:
        m = re.fullmatch(r"(.+)/(\d+)", n)
        if m:
            families.setdefault(m.group(1), []).append((int(m.group(2)), n))
    for members in families.values():
        members.sort()
        smallest, first = members[0]
        for size, n in members[1:]:
            result[n] = ((times[n] / size) / (times[first] / smallest), "%s, per item" % first)
    return result


rows = []
for p in programs:
    name = os.path.basename(p)
    times = medians(os.path.join(out, name + ".json"))
    ratios = comparisons(times)
    for run, t in times.items():
        ratio, against = ratios.get(run, (None, ""))
        rows.append((name, run, show(t), "%.2f" % ratio if ratio is not None else "-", against))

heads = ("program", "benchmark", "median", "ratio", "compared with")
widths = [max(len(str(r[i])) for r in rows + [heads]) for i in range(len(heads))]
line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, heads)).rstrip()
print(line)
print("-" * len(line))
for r in rows:
    print("  ".join("%-*s" % (w, v) for w, v in zip(widths, r)).rstrip())
EOF
