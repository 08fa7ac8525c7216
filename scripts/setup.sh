#!/usr/bin/env bash
# Prepares a machine for Korvath: installs the missing Debian packages, builds
# the five programs into build/bin and makes the sample folders.
#
# Usage: scripts/setup.sh [--fresh-sample]
#   build/game (the game's sample folder) and build/game-early (the earlier map
#   editor's) are made only when they are missing, so that maps painted there
#   are kept; --fresh-sample makes both afresh, dropping such changes.
#   The tests' own copies, build/test-data/game and build/test-data/game-early,
#   are made afresh every time.
# Every other script starts with this one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

fresh=0
case "${1:-}" in
    "") ;;
    --fresh-sample) fresh=1 ;;
    *) echo "usage: $0 [--fresh-sample]" >&2; exit 2 ;;
esac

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

make_sample() {
    bash "$top/scripts/make-sample.sh" "$@" "$build"
}
make_sample "$build/test-data/game"
make_sample --early "$build/test-data/game-early"
if [ "$fresh" -eq 1 ] || [ ! -d "$build/game" ]; then
    make_sample "$build/game"
fi
if [ "$fresh" -eq 1 ] || [ ! -d "$build/game-early" ]; then
    make_sample --early "$build/game-early"
fi
echo "Sample game folder: $build/game"
