#!/usr/bin/env bash
# Makes one sample folder afresh from code: the game folder (pictures, fonts,
# sheets, music, tables, a small map, and the databases packed by datapress),
# or with --early the folder of the earlier map editor. FOLDER is removed first.
#
# Usage: make-sample.sh [--early] FOLDER BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
early=""
if [ "${1:-}" = "--early" ]; then
    early="--early"
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: $0 [--early] FOLDER BUILD_DIR" >&2
    exit 2
fi
folder=$1
build=$(cd "$2" && pwd)

rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
"$build/tools/make_sample_data" $early "$folder"
if [ -z "$early" ]; then
    bash "$top/scripts/pack-sample-tables.sh" "$folder" "$build"
fi
