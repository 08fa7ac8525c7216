#!/usr/bin/env bash
# Runs the game: sets the machine up, then starts kor in the sample game folder
# on the user's X display. Without a display it plays a short scripted visit
# under Xvfb and saves screenshots.
#
# Usage: scripts/run-game.sh [--fresh-sample]   (see scripts/setup.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh" "$@"
build="$top/build"
game="$build/game"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    cd "$game" && exec "$build/bin/kor"
fi
echo "No X display: a short scripted visit under Xvfb follows."
exec python3 "$top/scripts/visit-kor.py" "$build" "$game" "$build/visit"
