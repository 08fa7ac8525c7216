#!/usr/bin/env bash
# Prepares a machine for Korvath: installs the missing Debian packages, builds
# the programs into build/ and writes the sample game folders build/game and
# build/game-early. Every other script starts with this one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

packages=(liballegro4-dev cmake g++ make pkg-config libgtest-dev libbenchmark-dev
          xvfb xdotool x11-utils imagemagick python3 clang libclang-rt-dev valgrind)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

install_missing
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# The sample game folders are made anew from code at every set-up.
rm -rf "$build/game" "$build/game-early"
"$build/tools/make_sample_data" "$build/game"
"$build/tools/make_sample_data" --early "$build/game-early"
if [ -x "$build/datapress/datapress" ] && [ -f "$top/scripts/pack-sample-tables.sh" ]; then
    bash "$top/scripts/pack-sample-tables.sh" "$build/game" "$build"
fi
echo "Sample game folder: $build/game"
