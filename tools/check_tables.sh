#!/usr/bin/env bash
# Regenerates gridtext/unicode_tables.h into a temporary file and compares it
# with the committed one.
#   check_tables.sh PYTHON SOURCE_DIR [DATA_DIR]   (default: the in-tree copy)
set -euo pipefail
python=$1
src=$2
data=${3:-$src/third_party/unicode/13.0.0}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$python" "$src/tools/gen_unicode_tables.py" "$data" >"$out"
diff -u "$src/gridtext/unicode_tables.h" "$out"
