#!/usr/bin/env bash
# Configures a fresh build as if GoogleTest were not installed: `make test`
# stops before building anything and names the package to install, and
# `make run` builds and runs the programs all the same.
#   test_without_gtest.sh SOURCE_DIR MAKE
set -uo pipefail
src=$1
make=${2:-make}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--no-print-directory -C "$src" BUILD="$work/build"
      CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

out=$("$make" "${args[@]}" test 2>&1)
status=$?
[ "$status" -ne 0 ] || { echo "make test succeeded without GoogleTest:"; echo "$out"; exit 1; }
# The last line is make's own report of the failed recipe.
said=$(printf '%s\n' "$out" | tail -n 2 | head -n 1)
case $said in
  *libgtest-dev*) ;;
  *) echo "make test did not name libgtest-dev before its error:"; echo "$out"; exit 1;;
esac
built=$(find "$work/build" -name '*.o' -o -name '*.a' | head -n 3)
[ -z "$built" ] || { echo "make test built before failing: $built"; exit 1; }

out=$("$make" "${args[@]}" run 2>&1) || { echo "make run failed without GoogleTest:"; echo "$out"; exit 1; }
# roster, slice, then the example table.
rest=$out
for want in '| Alfred ' '[1 2 3 10 20 30 40] 7 12' '$ gridtext examples/planets.csv' 'Neptune'; do
  case $rest in
    *"$want"*) rest=${rest#*"$want"} ;;
    *) echo "make run printed no '$want' where expected:"; echo "$out"; exit 1;;
  esac
done
echo "make test stopped with: $said"
