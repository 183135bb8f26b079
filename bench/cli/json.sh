#!/usr/bin/env bash
# The gridtext command reading JSON lines, against its TSV path on the same
# records and against two peers, as black boxes: `jq -r '[...] | @tsv' |
# column -t` and `mlr --ijson --opprint`. ROWS records of 8 fields made by
# make_json.py, as JSON lines and as TSV; hyperfine medians side by side,
# output to /dev/null; then peak memory (GNU time's %M) of the two gridtext
# runs. Checks that --json reads at least 0.8 of the input bytes a second the
# TSV path reads, runs at least 10 times as fast as each peer, and peaks
# within 1.5 times the TSV path's memory.
#   bench/cli/json.sh [BUILD_DIR] [ROWS]     (default: build, 1000000)
# Exits 1 when a bound is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
rows=${2:-1000000}
gridtext="$build/bin/gridtext"
[ -x "$gridtext" ] || { echo "no $gridtext: build it first" >&2; exit 1; }
for tool in hyperfine jq mlr column; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
py=$(command -v python3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$py" "$here/make_json.py" "$rows" "$out/records.jsonl" "$out/records.tsv"
# A run that fails would time nothing; the two inputs make the same table.
[ "$("$gridtext" --json "$out/records.jsonl" | md5sum)" = "$("$gridtext" "$out/records.tsv" | md5sum)" ] ||
  { echo "--json and the TSV path print different tables" >&2; exit 1; }

keys='[.id,.user,.email,.amount,.active,.created,.country,.note]'
hyperfine --shell=bash --style none --warmup 1 --runs 5 --export-json "$out/times.json" \
  -n "gridtext --json" "$gridtext --json $out/records.jsonl" \
  -n "gridtext (TSV)" "$gridtext $out/records.tsv" \
  -n "jq | column -t" "jq -r '$keys | @tsv' $out/records.jsonl | column -t -s \$'\\t'" \
  -n "mlr --ijson --opprint" "mlr --ijson --opprint cat $out/records.jsonl" >/dev/null

peak() { /usr/bin/time -f '%M' -o "$out/peak" "$@" >/dev/null && cat "$out/peak"; }
jsonPeak=$(peak "$gridtext" --json "$out/records.jsonl")
tsvPeak=$(peak "$gridtext" "$out/records.tsv")

"$py" - "$out/times.json" "$(wc -c <"$out/records.jsonl")" "$(wc -c <"$out/records.tsv")" \
  "$jsonPeak" "$tsvPeak" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
jsonBytes, tsvBytes, jsonPeak, tsvPeak = map(float, sys.argv[2:])
j, t = results["gridtext --json"], results["gridtext (TSV)"]
for name, median in results.items():
    print(f"{name:24} median {median:8.3f} s")
rate = (jsonBytes / j) / (tsvBytes / t)
print(f"--json: {jsonBytes / 1e6:.1f} MB at {jsonBytes / j / 1e6:.0f} MB/s; TSV: {tsvBytes / 1e6:.1f} MB "
      f"at {tsvBytes / t / 1e6:.0f} MB/s; input bytes a second {rate:.2f}x the TSV path's")
peers = {name: results[name] / j for name in ("jq | column -t", "mlr --ijson --opprint")}
for name, ratio in peers.items():
    print(f"--json is {ratio:.1f}x as fast as {name}")
print(f"peak: --json {jsonPeak:.0f} KiB, TSV {tsvPeak:.0f} KiB, {jsonPeak / tsvPeak:.2f}x")
ok = rate >= 0.8 and all(r >= 10 for r in peers.values()) and jsonPeak <= 1.5 * tsvPeak
print("within the bounds (0.8x, 10x, 1.5x)" if ok else "MISSED the bounds (0.8x, 10x, 1.5x)")
sys.exit(0 if ok else 1)
PY
