#!/usr/bin/env bash
# The gridtext command on several threads, whole processes side by side with
# hyperfine (medians, user + sys beside each elapsed time, the load from
# uptime before each set):
#   scale    1M, 4M and 16M rows of make_tsv.py and 1 GB of quoted CSV
#            (make_csv.py, 18M records) with --threads=1, 2, 4, 8 and all
#            cores, to /dev/null;
#   threads  --threads=N against --threads=1 on 2M rows and 1M CSV records;
#   peers    1M and 100,000 rows against `column -t`, back to back and each
#            run after `sleep 3` (cold), --fit=80 at 100,000 rows, and 1M CSV
#            records against `mlr --icsv --opprint` when it is installed;
#   json     JSON lines (make_json.py) against the TSV path on the same
#            records, in input bytes a second, all cores;
#   file     1 GB of CSV to a file on the output directory's disk, against
#            the floor of `cat` reading it plus `cat` writing the table;
#   memory   peak RSS (GNU time's %M) on 1M rows, one line of 1,000,000
#            four-letter fields and 10M lines of one tab.
#   bench/cli/threads.sh [BUILD_DIR] [SECTION...]   (default: build, all)
# The inputs are made in a directory under $TMPDIR (default /tmp) and
# removed at the end; 1 GB of CSV and its 1.3 GB table need about 3 GB there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
sections=${*:-scale threads peers json file memory}
gridtext=$(realpath "$build/bin/gridtext")
[ -x "$gridtext" ] || { echo "no $gridtext: build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
py=$(command -v python3)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc)
tab=$(printf '\t')

echo "$(uname -n): $cores cores usable, gridtext at $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"

load() { echo "load: $(uptime | sed 's/.*load average: //')"; }

# hyperfine's JSON -> one line a command: median, user + sys, and how many
# times faster than the command named by $2 (a prefix of its name), if any.
report() {
  "$py" - "$@" <<'PY'
import json, sys
rs = json.load(open(sys.argv[1]))["results"]
base = [r["median"] for r in rs if len(sys.argv) > 2 and r["command"].startswith(sys.argv[2])]
for r in rs:
    line = "%-30s median %8.3f s  user %7.3f s  sys %6.3f s" % (
        r["command"], r["median"], r["user"], r["system"])
    if base and not r["command"].startswith(sys.argv[2]):
        line += "  %6.2fx %s" % (base[0] / r["median"], sys.argv[2])
    print(line)
PY
}

# Times `input` with --threads=1, 2, 4, 8 and none (all cores); $1 names the
# set, $2 how many runs, then any options before the input.
threadSet() {
  local name=$1 runs=$2
  shift 2
  local cmds=()
  for t in 1 2 4 8; do cmds+=(-n "$name --threads=$t" "$gridtext --threads=$t $*"); done
  cmds+=(-n "$name all ($cores)" "$gridtext $*")
  load
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/t.json" "${cmds[@]}" >/dev/null
  report "$out/t.json" "$name --threads=1"
}

input() {  # the input named $1, made once
  local f="$out/$1"
  [ -e "$f" ] && return
  case $1 in
    1g.csv) "$py" "$here/make_csv.py" 18000000 >"$f" ;;
    *.csv) "$py" "$here/make_csv.py" "${1%.csv}" >"$f" ;;
    *.tsv) "$py" "$here/make_tsv.py" "${1%.tsv}" >"$f" ;;
  esac
  # A run that fails would time nothing.
  "$gridtext" "$f" >/dev/null
}

for section in $sections; do
  echo
  echo "== $section"
  case $section in
    scale)
      for n in 1000000 4000000 16000000; do
        input $n.tsv
        threadSet "$((n / 1000000))M rows" 5 "$out/$n.tsv"
        rm "$out/$n.tsv"
      done
      input 1g.csv
      echo "1 GB CSV: $(wc -c <"$out/1g.csv") bytes"
      threadSet "1 GB CSV" 3 "$out/1g.csv"
      ;;
    threads)
      input 2000000.tsv
      threadSet "2M rows" 10 "$out/2000000.tsv"
      input 1000000.csv
      threadSet "1M CSV" 10 "$out/1000000.csv"
      ;;
    peers)
      input 100000.tsv
      input 1000000.tsv
      for rows in 100000 1000000; do
        f="$out/$rows.tsv"
        cmds=(-n "gridtext $rows" "$gridtext $f" -n "column -t $rows" "column -t -s '$tab' $f")
        [ "$rows" = 100000 ] && cmds+=(-n "gridtext --fit=80 $rows" "$gridtext --fit=80 $f")
        runs=$([ "$rows" = 100000 ] && echo 20 || echo 5)
        echo "back to back:"
        load
        hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/w.json" "${cmds[@]}" >/dev/null
        report "$out/w.json" "column -t"
        echo "each after sleep 3:"
        load
        hyperfine -N --style none --prepare 'sleep 3' --runs "$runs" --export-json "$out/c.json" \
          "${cmds[@]}" >/dev/null
        report "$out/c.json" "column -t"
      done
      if command -v mlr >/dev/null; then
        input 1000000.csv
        load
        hyperfine -N --style none --warmup 1 --runs 3 --export-json "$out/m.json" \
          -n "gridtext 1M CSV" "$gridtext $out/1000000.csv" \
          -n "mlr --icsv --opprint" "mlr --icsv --opprint cat $out/1000000.csv" >/dev/null
        report "$out/m.json" "mlr"
      fi
      ;;
    json)
      "$py" "$here/make_json.py" 1000000 "$out/records.jsonl" "$out/records.tsv"
      load
      hyperfine -N --style none --warmup 1 --runs 10 --export-json "$out/j.json" \
        -n "gridtext --json" "$gridtext --json $out/records.jsonl" \
        -n "gridtext (TSV)" "$gridtext $out/records.tsv" >/dev/null
      report "$out/j.json"
      "$py" - "$out/j.json" "$(wc -c <"$out/records.jsonl")" "$(wc -c <"$out/records.tsv")" <<'PY'
import json, sys
m = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
j = float(sys.argv[2]) / m["gridtext --json"]
t = float(sys.argv[3]) / m["gridtext (TSV)"]
print("JSON lines %.0f MB/s, TSV %.0f MB/s: %.2fx the TSV path's bytes a second" % (j / 1e6, t / 1e6, j / t))
PY
      ;;
    file)
      input 1g.csv
      "$gridtext" "$out/1g.csv" >"$out/table.txt"
      load
      # Each run writes its output anew to the file hyperfine names.
      hyperfine -N --style none --warmup 1 --runs 3 --output="$out/written.txt" --export-json "$out/f.json" \
        -n "gridtext 1 GB CSV to a file" "$gridtext $out/1g.csv" \
        -n "cat the table to a file" "cat $out/table.txt" >/dev/null
      hyperfine -N --style none --warmup 1 --runs 3 --export-json "$out/r.json" \
        -n "cat 1 GB CSV" "cat $out/1g.csv" >/dev/null
      report "$out/f.json"
      report "$out/r.json"
      "$py" - "$out/f.json" "$out/r.json" <<'PY'
import json, sys
m = {r["command"]: r["median"] for f in sys.argv[1:] for r in json.load(open(f))["results"]}
floor = m["cat 1 GB CSV"] + m["cat the table to a file"]
print("to a file: %.2fx the floor of cat in plus cat out (%.3f s)" % (m["gridtext 1 GB CSV to a file"] / floor, floor))
PY
      rm -f "$out/table.txt" "$out/written.txt"
      ;;
    memory)
      input 1000000.tsv
      "$py" -c 'import sys; open(sys.argv[1], "w").write("\t".join(["abcd"] * 1000000) + "\n")' "$out/wide.txt"
      "$py" -c 'import sys; open(sys.argv[1], "w").write("\t\n" * 10000000)' "$out/tabs.txt"
      for f in 1000000.tsv wide.txt tabs.txt; do
        /usr/bin/time -f '%M' -o "$out/peak" "$gridtext" "$out/$f" >/dev/null
        kb=$(cat "$out/peak")
        bytes=$(wc -c <"$out/$f")
        "$py" -c 'import sys; kb, b = int(sys.argv[2]), int(sys.argv[3]); print("%-12s peak %8d KiB = %6.1f MB, %.2fx its input (%d bytes)" % (sys.argv[1], kb, kb * 1024 / 1e6, kb * 1024 / b, b))' \
          "$f" "$kb" "$bytes"
      done
      ;;
    *) echo "no section $section" >&2; exit 2 ;;
  esac
done
