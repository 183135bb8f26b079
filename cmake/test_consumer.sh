#!/usr/bin/env bash
# Builds cmake/consumer against gridtext pulled in with add_subdirectory, then
# against the package installed from this build, and runs it both times.
#   test_consumer.sh SOURCE_DIR BUILD_DIR PROGRAMS_BUILT(ON|OFF)
set -euo pipefail
src=$1
build=$2
programs=${3:-ON}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
want='+--------+-------+
|  NAME  | SPEED |
+--------+-------+
| Alfred |    15 |
+--------+-------+'

cmake -S "$src/cmake/consumer" -B "$work/sub" -DGRIDTEXT_SOURCE_DIR="$src" >/dev/null
cmake --build "$work/sub" >/dev/null
[ "$("$work/sub/consumer")" = "$want" ] || { echo "add_subdirectory build printed the wrong table"; exit 1; }
# The parent keeps its own output folders and options, and gets the library
# alone: no programs built, nothing of gridtext installed into its prefix.
[ ! -e "$work/sub/bin/consumer" ] || { echo "gridtext moved the parent's programs"; exit 1; }
built=$(find "$work/sub" -type f \( -name roster -o -name slice -o -name '*_test' \))
[ -z "$built" ] || { echo "the parent built gridtext's programs or tests: $built"; exit 1; }
cmake --install "$work/sub" --prefix "$work/sub-prefix" >/dev/null
[ ! -e "$work/sub-prefix" ] || [ -z "$(find "$work/sub-prefix" -type f)" ] ||
  { echo "the parent installed gridtext's files:"; find "$work/sub-prefix" -type f; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
if [ "$programs" = ON ]; then
  [ -x "$work/prefix/bin/roster" ] && [ -x "$work/prefix/bin/slice" ] || { echo "programs not installed"; exit 1; }
fi
cmake -S "$src/cmake/consumer" -B "$work/pkg" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/pkg" >/dev/null
[ "$("$work/pkg/consumer")" = "$want" ] || { echo "find_package build printed the wrong table"; exit 1; }
echo "consumer built and ran both ways"
