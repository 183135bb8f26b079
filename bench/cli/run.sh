#!/usr/bin/env bash
# Whole-process timing of the gridtext command on generated TSV tables, with
# hyperfine, against `column -t` and, when installed, Python tabulate's
# command (Debian's python3-tabulate), as black boxes; then peak memory
# (/usr/bin/time -v) and 1,000,000 rows against 100,000.
#   bench/cli/run.sh [BUILD_DIR]      (default: build)
# Prints the median of each run set, in milliseconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
gridtext="$build/bin/gridtext"
[ -x "$gridtext" ] || { echo "no $gridtext: build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
py=$(command -v python3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$py" "$here/make_tsv.py" 100000 >"$out/100k.tsv"
"$py" "$here/make_tsv.py" 1000000 >"$out/1m.tsv"
printf '100k.tsv: %s bytes\n' "$(wc -c <"$out/100k.tsv")"

median() {  # hyperfine's JSON -> "name: median ms" per line
  "$py" -c 'import json,sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%-24s median %8.1f ms" % (r["command"], r["median"] * 1000))' "$1"
}

# A run that fails would time nothing: stop here if it does.
"$gridtext" "$out/100k.tsv" >/dev/null
tab=$(printf '\t')

cmds=(-n "gridtext 100k" "$gridtext $out/100k.tsv" -n "column -t 100k" "column -t -s '$tab' $out/100k.tsv")
if command -v tabulate >/dev/null; then
  cmds+=(-n "tabulate 100k" "tabulate -1 -s '$tab' -f grid $out/100k.tsv")
fi
# -N: no shell in between, whose start-up would be a tenth of gridtext's run.
hyperfine -N --style none --warmup 2 --min-runs 10 --export-json "$out/vs.json" "${cmds[@]}" >/dev/null
median "$out/vs.json"

hyperfine -N --style none --warmup 1 --min-runs 5 --export-json "$out/scale.json" \
  -n "gridtext 100k" "$gridtext $out/100k.tsv" -n "gridtext 1m" "$gridtext $out/1m.tsv" >/dev/null
median "$out/scale.json"

peak() {  # name, then the command's words
  local name=$1
  shift
  kb=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
  printf '%-24s peak %8s KiB\n' "$name" "$kb"
}
peak "gridtext 100k" "$gridtext" "$out/100k.tsv"
peak "column -t 100k" column -t -s "$tab" "$out/100k.tsv"
peak "gridtext 1m" "$gridtext" "$out/1m.tsv"
