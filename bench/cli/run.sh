#!/usr/bin/env bash
# Whole-process timing of the gridtext command on generated TSV tables, with
# hyperfine, against `column -t` and, when installed, Python tabulate's
# command (Debian's python3-tabulate), as black boxes: with the defaults and
# with --fit=80, back to back (warm) and each run after `sleep 3` (cold);
# then peak memory (/usr/bin/time -v), also on 1,000,000 rows, 10,000,000
# lines of one tab and a header of 1,000,000 fields, and 1,000,000 rows
# against 100,000. bench/cli/stream.sh times --stream.
#   bench/cli/run.sh [BUILD_DIR]      (default: build)
# Prints the median of each run set in milliseconds, and how many times
# faster than `column -t` each gridtext run is, median against median.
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
"$py" -c 'import sys; open(sys.argv[1], "w").write("\t\n" * 10000000)' "$out/tabs.txt"
"$py" -c 'import sys; open(sys.argv[1], "w").write("\t".join(["abcd"] * 1000000) + "\n")' "$out/wide.txt"
printf '100k.tsv: %s bytes\n' "$(wc -c <"$out/100k.tsv")"

median() {  # hyperfine's JSON -> "name: median ms" per line, and the ratios to column -t
  "$py" -c 'import json,sys
rs = json.load(open(sys.argv[1]))["results"]
base = [r["median"] for r in rs if r["command"].startswith("column -t")]
for r in rs:
    ratio = "  %5.1fx column -t" % (base[0] / r["median"]) if base and r["command"].startswith("gridtext") else ""
    print("%-24s median %8.1f ms%s" % (r["command"], r["median"] * 1000, ratio))' "$1"
}

# A run that fails would time nothing: stop here if it does.
"$gridtext" "$out/100k.tsv" >/dev/null
tab=$(printf '\t')

cmds=(-n "gridtext 100k" "$gridtext $out/100k.tsv"
      -n "gridtext --fit=80 100k" "$gridtext --fit=80 $out/100k.tsv"
      -n "column -t 100k" "column -t -s '$tab' $out/100k.tsv")
if command -v tabulate >/dev/null; then
  cmds+=(-n "tabulate 100k" "tabulate -1 -s '$tab' -f grid $out/100k.tsv")
fi
# -N: no shell in between, whose start-up would be a tenth of gridtext's run.
echo "back to back:"
hyperfine -N --style none --warmup 2 --min-runs 10 --export-json "$out/warm.json" "${cmds[@]}" >/dev/null
median "$out/warm.json"
# Cold: the caches and the CPU's clock as a run that follows a pause finds them.
echo "each after sleep 3:"
hyperfine -N --style none --prepare 'sleep 3' --min-runs 10 --export-json "$out/cold.json" \
  "${cmds[@]}" >/dev/null
median "$out/cold.json"

hyperfine -N --style none --warmup 1 --min-runs 5 --export-json "$out/scale.json" \
  -n "gridtext 100k" "$gridtext $out/100k.tsv" -n "gridtext 1m" "$gridtext $out/1m.tsv" >/dev/null
median "$out/scale.json"

peak() {  # name, then the command's words, its input last
  local name=$1
  shift
  kb=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
  printf '%-24s peak %8s KiB, %5.2fx its input\n' "$name" "$kb" \
    "$("$py" -c "import sys; print($kb * 1024 / $(wc -c <"${!#}"))")"
}
peak "gridtext 100k" "$gridtext" "$out/100k.tsv"
peak "column -t 100k" column -t -s "$tab" "$out/100k.tsv"
peak "gridtext 1m" "$gridtext" "$out/1m.tsv"
peak "gridtext tabs" "$gridtext" "$out/tabs.txt"
peak "gridtext wide" "$gridtext" "$out/wide.txt"
