#!/usr/bin/env bash
# Start-up cost of roster and slice against their floors: static C programs
# that make the same writes and nothing else.
#   bench/startup/run.sh [BUILD_DIR]      (default: build)
# Prints callgrind's total instruction count (deterministic) for each, and,
# when hyperfine is installed, the whole-process times side by side.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for prog in roster slice; do
  cc -O2 -static "$here/${prog}_floor.c" -o "$out/${prog}_floor"
  cmp <("$out/${prog}_floor") <("$build/bin/$prog") || { echo "$prog and its floor differ"; exit 1; }
  for bin in "$build/bin/$prog" "$out/${prog}_floor"; do
    ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" 2>&1 >/dev/null |
         sed -n 's/.*Collected : //p')
    printf '%-20s %10s instructions\n' "$(basename "$bin")" "$ir"
  done
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --warmup 20 --runs 500 "$build/bin/$prog" "$out/${prog}_floor"
  fi
done
