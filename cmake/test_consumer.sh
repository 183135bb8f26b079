#!/usr/bin/env bash
# Builds cmake/consumer against gridtext pulled in with add_subdirectory, then
# against the package installed from this build, and runs it both times.
#   test_consumer.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
want='+--------+-------+
|  NAME  | SPEED |
+--------+-------+
| Alfred |    15 |
+--------+-------+'

cmake -S "$src/cmake/consumer" -B "$work/sub" -DGRIDTEXT_SOURCE_DIR="$src" >/dev/null
cmake --build "$work/sub" --target consumer >/dev/null
[ "$("$work/sub/consumer")" = "$want" ] || { echo "add_subdirectory build printed the wrong table"; exit 1; }
# The parent keeps its own output folders and options.
[ ! -e "$work/sub/bin/consumer" ] || { echo "gridtext moved the parent's programs"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/roster" ] && [ -x "$work/prefix/bin/slice" ] || { echo "programs not installed"; exit 1; }
cmake -S "$src/cmake/consumer" -B "$work/pkg" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/pkg" >/dev/null
[ "$("$work/pkg/consumer")" = "$want" ] || { echo "find_package build printed the wrong table"; exit 1; }
echo "consumer built and ran both ways"
