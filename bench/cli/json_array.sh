#!/usr/bin/env bash
# The gridtext command reading one JSON array of records, element by element,
# against JSON lines of the same records: ROWS records of 8 fields made by
# make_json.py, as JSON lines, as an array over many lines (one element a
# line, as jq prints one) and as an array on one line (jq -c); each with and
# without --stream. hyperfine medians side by side (-N, output to /dev/null),
# then peak memory (GNU time's %M) of each run. Checks that a streamed array
# peaks within 32 MiB, that a whole one peaks within 2 times its bytes, and
# that an array reads at least 0.7 of the bytes a second JSON lines read.
#   bench/cli/json_array.sh [BUILD_DIR] [ROWS]     (default: build, 1000000)
# Exits 1 when a bound is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
rows=${2:-1000000}
gridtext="$build/bin/gridtext"
[ -x "$gridtext" ] || { echo "no $gridtext: build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
py=$(command -v python3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$py" "$here/make_json.py" "$rows" "$out/records.jsonl" "$out/records.tsv"
"$py" - "$out" <<'PY'
import sys
out = sys.argv[1]
lines = open(f"{out}/records.jsonl", encoding="utf-8").read().splitlines()
with open(f"{out}/lines.json", "w", encoding="utf-8") as f:
    f.write("[\n" + ",\n".join("  " + l for l in lines) + "\n]\n")
with open(f"{out}/one-line.json", "w", encoding="utf-8") as f:
    f.write("[" + ",".join(lines) + "]\n")
PY
# The three make the same table.
want=$("$gridtext" -j "$out/records.jsonl" | md5sum)
for f in lines.json one-line.json; do
  [ "$("$gridtext" -j "$out/$f" | md5sum)" = "$want" ] || { echo "$f prints another table" >&2; exit 1; }
done

args=()
for f in records.jsonl lines.json one-line.json; do
  args+=(-n "$f" "$gridtext -j $out/$f" -n "$f --stream" "$gridtext -j --stream $out/$f")
done
hyperfine -N --style none --warmup 1 --runs 5 --export-json "$out/times.json" "${args[@]}" >/dev/null

peaks=()
for f in records.jsonl lines.json one-line.json; do
  for stream in "" --stream; do
    /usr/bin/time -f '%M' -o "$out/peak" "$gridtext" -j $stream "$out/$f" >/dev/null
    peaks+=("$f${stream:+ $stream}=$(cat "$out/peak")")
  done
done

"$py" - "$out" "${peaks[@]}" <<'PY'
import json, os, sys
out = sys.argv[1]
peaks = dict(p.split("=") for p in sys.argv[2:])
times = {r["command"]: r["median"] for r in json.load(open(f"{out}/times.json"))["results"]}
size = {f: os.path.getsize(f"{out}/{f}") for f in ("records.jsonl", "lines.json", "one-line.json")}
ok = True
for name, median in times.items():
    f = name.split()[0]
    peak = int(peaks[name])
    print(f"{name:24} {size[f] / 1e6:6.1f} MB  median {median:6.3f} s  {size[f] / median / 1e6:4.0f} MB/s  "
          f"peak {peak:9,} KiB ({peak * 1024 / size[f]:.2f}x its bytes)")
    if name.endswith("--stream"):
        ok = ok and peak <= 32 * 1024
    else:
        ok = ok and peak * 1024 <= 2 * size[f]
    rate = (size[f] / median) / (size["records.jsonl"] / times["records.jsonl" + name[len(f):]])
    ok = ok and rate >= 0.7
    print(f"{'':24} bytes a second {rate:.2f}x JSON lines'")
print("within the bounds (32 MiB streamed, 2x whole, 0.7x)" if ok else "MISSED the bounds")
sys.exit(0 if ok else 1)
PY
