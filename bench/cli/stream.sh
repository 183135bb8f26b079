#!/usr/bin/env bash
# The gridtext command with --stream on an input far larger than memory, made
# on the fly into a pipe: its peak memory must stay within 32 MiB, and the
# input bytes it reads a second must be at least 0.9 of what the whole-table
# mode reads a second from a file of 1,000,000 rows, both writing into a pipe.
#   bench/cli/stream.sh [BUILD_DIR] [BYTES]     (default: build, 10e9)
# Exits 1 when either bound is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bytes=${2:-10e9}
gridtext="$build/bin/gridtext"
[ -x "$gridtext" ] || { echo "no $gridtext: build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
py=$(command -v python3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Shuffled, so that the first thousand rows, which set a streamed table's
# widths, are a sample of all: in order, the ids would outgrow their column
# and widen the table, as the few notes longer than the first thousand's do.
"$py" "$here/make_tsv.py" 1000000 --shuffled >"$out/1m.tsv"
size=$(wc -c <"$out/1m.tsv")

# Whole tables: the median of repeated runs into a pipe.
hyperfine --style none --warmup 1 --runs 7 --export-json "$out/whole.json" \
  -n whole "$gridtext $out/1m.tsv | cat >/dev/null" >/dev/null
whole=$("$py" -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$out/whole.json")

# Streamed: the generator alone first, to show it is not what sets the pace.
gen=(
  "$py" "$here/repeat_tsv.py" "$out/1m.tsv" "$bytes")
start=$(date +%s.%N)
"${gen[@]}" | cat >/dev/null
genSeconds=$("$py" -c "import sys; print($(date +%s.%N) - $start)")
start=$(date +%s.%N)
"${gen[@]}" | /usr/bin/time -f '%M' -o "$out/peak" "$gridtext" --stream | cat >/dev/null
seconds=$("$py" -c "import sys; print($(date +%s.%N) - $start)")
peak=$(cat "$out/peak")

"$py" - "$size" "$whole" "$bytes" "$seconds" "$genSeconds" "$peak" <<'EOF'
import sys
size, whole, total, seconds, gen, peak = map(float, sys.argv[1:])
wholeRate, streamRate = size / whole, total / seconds
print(f"whole table, 1,000,000 rows ({size / 1e6:.1f} MB) from a file: median {whole:.3f} s, {wholeRate / 1e6:.1f} MB/s")
print(f"generator alone: {total / 1e9:.1f} GB in {gen:.1f} s, {total / gen / 1e6:.0f} MB/s")
print(f"--stream, {total / 1e9:.1f} GB through a pipe: {seconds:.1f} s, {streamRate / 1e6:.1f} MB/s "
      f"({streamRate / wholeRate:.2f}x the whole table's), peak {peak:.0f} KiB")
ok = peak <= 32 * 1024 and streamRate >= 0.9 * wholeRate
print("within the bounds (32 MiB, 0.9x)" if ok else "MISSED the bounds (32 MiB, 0.9x)")
sys.exit(0 if ok else 1)
EOF
