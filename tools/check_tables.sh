#!/usr/bin/env bash
# Regenerates gridtext/unicode_tables.h into a temporary file and compares it
# with the committed one. Exit 77 (skipped) when the data folder is absent.
#   check_tables.sh PYTHON SOURCE_DIR UNICODE_DATA_DIR
set -euo pipefail
python=$1
src=$2
data=$3
if [ ! -f "$data/EastAsianWidth.txt" ]; then
  echo "Unicode data not found at $data; skipping"
  exit 77
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$python" "$src/tools/gen_unicode_tables.py" "$data" >"$out"
diff -u "$src/gridtext/unicode_tables.h" "$out"
