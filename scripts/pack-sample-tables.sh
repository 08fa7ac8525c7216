#!/usr/bin/env bash
# Packs the text tables of a sample game folder with the real datapress and puts
# tiles.db and fringe.db where the game reads them (data/db/); objects.db stays
# in the folder. datapress opens a window, so it runs on a private Xvfb: the
# script waits for its closing line, presses ESC and waits for it to end.
#
# Usage: pack-sample-tables.sh SAMPLE_FOLDER BUILD_DIR
#   SAMPLE_FOLDER holds tiles.txt, fringe.txt and objects.txt;
#   BUILD_DIR is the build directory with bin/datapress.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SAMPLE_FOLDER BUILD_DIR" >&2
    exit 2
fi
game=$(cd "$1" && pwd)
datapress="$(cd "$2" && pwd)/bin/datapress"
[ -x "$datapress" ] || { echo "pack-sample-tables: no datapress at $datapress" >&2; exit 1; }
for table in tiles.txt fringe.txt; do
    [ -f "$game/$table" ] || { echo "pack-sample-tables: $game has no $table" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
datapress_pid=""
cleanup() {
    # The library's own handler of SIGTERM can hang in its shutdown: end it with SIGKILL.
    [ -n "$datapress_pid" ] && kill -KILL "$datapress_pid" 2>/dev/null || true
    # Xvfb is waited for: while it shuts down it may still remove its socket, which a
    # server started next on the same display number would have taken over.
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "pack-sample-tables: $*" >&2
    [ -s "$work/datapress.err" ] && sed 's/^/  /' "$work/datapress.err" >&2
    exit 1
}

# Polls a command every 0.1 s until it succeeds; fails after `seconds`.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out waiting for $what"
        sleep 0.1
    done
}

# A private X server on the first free display; it writes the number once it accepts clients.
# -noreset: without it the server resets whenever its last client leaves (each xdotool
# search), and datapress, starting meanwhile, can find no display.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 "Xvfb" grep -q '[0-9]' "$work/display"
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

# Only what this run writes counts: the databases of an earlier run are removed first.
rm -f "$game/tiles.db" "$game/fringe.db"
(cd "$game" && exec "$datapress") >"$work/datapress.out" 2>"$work/datapress.err" &
datapress_pid=$!

window=""
find_window() {
    kill -0 "$datapress_pid" 2>/dev/null || fail "datapress ended before its window showed"
    window=$(xdotool search --name '^datapress$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
wait_for 15 "the datapress window" find_window

# True when the band of `height` rows at y `top` of the window shows the colour `rgb`.
band_shows() {
    local top=$1 height=$2 rgb=$3 pixels
    pixels=$(import -silent -window "$window" -crop "320x$height+0+$top" -depth 8 txt:- 2>/dev/null) || return 1
    [[ $pixels == *"$rgb"* ]]
}

# The closing line is drawn at y 45: "+ All done!" in light green (default
# palette entry 10), or in light red (entry 12) when a table was not packed.
all_done() {
    band_shows 45 8 '#55FF55' || band_shows 45 8 '#FF5555'
}
wait_for 30 "datapress to finish packing" all_done
# A failed step is drawn in light red (entry 12) in place of its progress line:
# the tile and fringe lines (y 15 and 25) must not be, the objects line (y 35) only warns.
failed=0
band_shows 15 18 '#FF5555' && failed=1
band_shows 35 8 '#FF5555' && echo "pack-sample-tables: warning: objects.txt was not packed" >&2

# ESC must be held a little for the library to see it; press again if it was missed.
pressed_esc_and_ended() {
    if kill -0 "$datapress_pid" 2>/dev/null; then
        xdotool windowfocus --sync "$window" keydown Escape sleep 0.06 keyup Escape sleep 0.3 \
            >/dev/null 2>&1 || true
    fi
    ! kill -0 "$datapress_pid" 2>/dev/null
}
wait_for 15 "datapress to end after ESC" pressed_esc_and_ended
status=0
wait "$datapress_pid" || status=$?
datapress_pid=""
[ "$status" -eq 0 ] || fail "datapress ended with status $status"
[ "$failed" -eq 0 ] || fail "datapress could not pack every table"
for db in tiles.db fringe.db; do
    [ -f "$game/$db" ] || fail "datapress wrote no $db"
done

mkdir -p "$game/data/db"
mv -f "$game/tiles.db" "$game/fringe.db" "$game/data/db/"
if [ -s "$work/datapress.err" ]; then
    echo "pack-sample-tables: datapress reported:" >&2
    sed 's/^/  /' "$work/datapress.err" >&2
fi
echo "Packed the tables of $game into data/db/tiles.db and data/db/fringe.db"
