#!/usr/bin/env bash
# Builds gridtext as a shared library (BUILD_SHARED_LIBS), installs it, checks
# that it exports the installed headers' classes and functions and nothing
# else, and builds and runs cmake/consumer against it with find_package and
# with pkg-config, and the example programs and the command.
#   test_shared.sh SOURCE_DIR CXX
set -euo pipefail
src=$1
cxx=${2:-c++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What every build of the consumer prints.
want=$(cat "$src/cmake/consumer/want.txt")

cmake -S "$src" -B "$work/build" -DBUILD_SHARED_LIBS=ON -DGRIDTEXT_BUILD_PROGRAMS=OFF \
  -DGRIDTEXT_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/build" --parallel 4 >/dev/null
prefix=$work/prefix
cmake --install "$work/build" --prefix "$prefix" >/dev/null
lib=$(find "$prefix" -name 'libgridtext.so.*.*.*')
[ -n "$lib" ] || { echo "no shared library installed"; exit 1; }
[ -z "$(find "$prefix" -name 'libgridtext.a')" ] || { echo "a shared build installed the static library too"; exit 1; }

# Exported: gridtext's own names and the sinks' vtables and type information;
# none of the internals, none of the standard library.
others=$(nm -DC --defined-only "$lib" | sed 's/^[0-9a-f]* [A-Za-z] //' |
  grep -Ev '^(gridtext::|(vtable|typeinfo|typeinfo name) for gridtext::[A-Za-z]*Sink$)' || true)
[ -z "$others" ] || { echo "exported beyond the public names:"; echo "$others" | head; exit 1; }
internals=$(nm -DC --defined-only "$lib" |
  grep -E 'gridtext::(internal|CellStore|ColumnPlan|Layout|Printer|RecordView)' || true)
[ -z "$internals" ] || { echo "internals exported:"; echo "$internals" | head; exit 1; }

cmake -S "$src/cmake/consumer" -B "$work/pkg" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/pkg" >/dev/null
for program in consumer consumer_via_plugin; do
  [ "$("$work/pkg/$program")" = "$want" ] || { echo "find_package build: $program printed the wrong table"; exit 1; }
done
# grep reads all of ldd: with -q it would stop early, and pipefail would
# count the SIGPIPE that ldd then gets as a failure.
ldd "$work/pkg/consumer" | grep "$prefix" >/dev/null || { echo "the consumer did not link the shared library"; exit 1; }

flags=$(PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name gridtext.pc)") pkg-config --cflags --libs gridtext)
"$cxx" "$src/cmake/consumer/main.cpp" $flags -o "$work/pc-consumer"
[ "$(LD_LIBRARY_PATH=$(dirname "$lib") "$work/pc-consumer")" = "$want" ] ||
  { echo "the build with pkg-config ($flags) printed the wrong table"; exit 1; }
# Nor does the command, built from a copy of cli/ against the install.
mkdir -p "$work/cli-src/cli"
cp "$src"/cli/CMakeLists.txt "$src"/cli/*.h "$src"/cli/*.cpp "$work/cli-src/cli/"
rm -f "$work"/cli-src/cli/*_test.cpp
cmake -S "$src/cmake/cli_consumer" -B "$work/cli" -DCLI_DIR="$work/cli-src/cli" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cli" --parallel 4 >"$work/cli.log" 2>&1 ||
  { cat "$work/cli.log"; echo "the command did not build against the shared library"; exit 1; }
ldd "$work/cli/bin/gridtext" | grep "$prefix" >/dev/null || { echo "the command did not link the shared library"; exit 1; }
[ "$(printf 'Name\tSpeed\nAlfred\t15\n' | "$work/cli/bin/gridtext" --title -w 30 --align=a --header-align=c)" = "$want" ] ||
  { echo "the command on the shared library printed otherwise"; exit 1; }

# The example programs need nothing the library keeps to itself.
cmake -S "$src/examples/library" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/examples" >/dev/null
for name in processes string_test markdown_report records; do
  "$work/examples/$name" | cmp -s - "$src/examples/library/expected/$name.out" ||
    { echo "example $name, on the shared library, wrote otherwise"; exit 1; }
done
echo "shared library built, exported only its public names, and linked with find_package and pkg-config"
