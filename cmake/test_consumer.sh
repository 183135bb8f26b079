#!/usr/bin/env bash
# Builds cmake/consumer against gridtext pulled in with add_subdirectory, then
# against the package installed from this build, with CMake and with
# pkg-config, and runs it each time; checks what the install holds and that
# a consumer built below C++20 is told first what the headers need; builds
# the gridtext command from a copy of cli/ against the install.
#   test_consumer.sh SOURCE_DIR BUILD_DIR PROGRAMS_BUILT(ON|OFF) CXX DEMOS_INSTALLED(ON|OFF)
set -euo pipefail
src=$1
build=$2
programs=${3:-ON}
cxx=${4:-c++}
demos_on=${5:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What every build of the consumer prints.
want=$(cat "$src/cmake/consumer/want.txt")

cmake -S "$src/cmake/consumer" -B "$work/sub" -DGRIDTEXT_SOURCE_DIR="$src" >/dev/null
cmake --build "$work/sub" >/dev/null
[ "$("$work/sub/consumer")" = "$want" ] || { echo "add_subdirectory build printed the wrong table"; exit 1; }
[ "$("$work/sub/consumer_via_plugin")" = "$want" ] ||
  { echo "add_subdirectory build: the library in a shared object printed the wrong table"; exit 1; }
# The parent keeps its own output folders and options, and gets the library
# alone: no programs built, nothing of gridtext installed into its prefix.
[ ! -e "$work/sub/bin/consumer" ] || { echo "gridtext moved the parent's programs"; exit 1; }
built=$(find "$work/sub" -type f \( -name roster -o -name slice -o -name '*_test' \))
[ -z "$built" ] || { echo "the parent built gridtext's programs or tests: $built"; exit 1; }
cmake --install "$work/sub" --prefix "$work/sub-prefix" >/dev/null
[ ! -e "$work/sub-prefix" ] || [ -z "$(find "$work/sub-prefix" -type f)" ] ||
  { echo "the parent installed gridtext's files:"; find "$work/sub-prefix" -type f; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
installed() { (cd "$prefix" && find . -path "./$1" | grep . >/dev/null) || { echo "not installed: $1"; exit 1; }; }
installed 'include/gridtext/table.h'
installed 'include/gridtext/text.h'
# The static library, or in a shared build (BUILD_SHARED_LIBS) the shared one.
(cd "$prefix" && find . -path './lib*/libgridtext.a' -o -path './lib*/libgridtext.so' | grep . >/dev/null) ||
  { echo "not installed: lib*/libgridtext.a or .so"; exit 1; }
installed 'lib*/cmake/gridtext/gridtextConfig.cmake'
installed 'lib*/pkgconfig/gridtext.pc'
if [ "$programs" = ON ]; then
  installed 'bin/gridtext'
  installed 'share/man/man1/gridtext.1'
  installed 'share/bash-completion/completions/gridtext'
  "$prefix/bin/gridtext" --version >/dev/null
fi
# The demonstration programs are not tools: they stay out of the prefix
# unless asked for (GRIDTEXT_INSTALL_DEMOS).
demos=$(find "$prefix" -name roster -o -name slice)
if [ "$demos_on" = ON ]; then
  installed 'bin/roster'
  installed 'bin/slice'
else
  [ -z "$demos" ] || { echo "installed without GRIDTEXT_INSTALL_DEMOS: $demos"; exit 1; }
fi

if [ "$programs" = ON ]; then
  # The command builds from its own sources and the install alone, and
  # prints what the command built with the library's build tree prints.
  mkdir -p "$work/cli-src/cli"
  cp "$src"/cli/CMakeLists.txt "$src"/cli/*.h "$src"/cli/*.cpp "$work/cli-src/cli/"
  rm -f "$work"/cli-src/cli/*_test.cpp
  cmake -S "$src/cmake/cli_consumer" -B "$work/cli" -DCLI_DIR="$work/cli-src/cli" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/cli" >"$work/cli.log" 2>&1 || { cat "$work/cli.log"; echo "the command did not build against the install"; exit 1; }
  hostile=$(printf 'k\tv\n\033]0;pwned\007\t\377\r \342\200\256 \033[31mred\n')
  [ "$(printf '%s\n' "$hostile" | "$work/cli/bin/gridtext" --style=light)" = \
    "$(printf '%s\n' "$hostile" | "$prefix/bin/gridtext" --style=light)" ] ||
    { echo "the command built against the install prints otherwise"; exit 1; }
fi

cmake -S "$src/cmake/consumer" -B "$work/pkg" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/pkg" >/dev/null
[ "$("$work/pkg/consumer")" = "$want" ] || { echo "find_package build printed the wrong table"; exit 1; }
[ "$("$work/pkg/consumer_via_plugin")" = "$want" ] ||
  { echo "find_package build: the static library in a shared object printed the wrong table"; exit 1; }

# gridtext.pc finds the prefix from where it lies: a moved install still works.
mv "$prefix" "$work/moved"
pc_dir=$(dirname "$(find "$work/moved" -name gridtext.pc)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs gridtext)
# The flags alone are enough: they ask for C++20 themselves.
"$cxx" "$src/cmake/consumer/main.cpp" $flags -o "$work/pc-consumer"
# A shared library is found where the moved install put it.
[ "$(LD_LIBRARY_PATH=$pc_dir/.. "$work/pc-consumer")" = "$want" ] ||
  { echo "the build with pkg-config ($flags) printed the wrong table"; exit 1; }
case $flags in *"$work/moved/"*) ;; *) echo "pkg-config gave flags outside the install: $flags"; exit 1;; esac
# Below C++20 (asked for after pkg-config's flags, so that it holds) the
# installed headers say first what they need.
if "$cxx" $flags -std=c++17 "$src/cmake/consumer/main.cpp" -o "$work/pc17" 2>"$work/pc17.err"; then
  echo "a consumer built with -std=c++17"; exit 1
fi
first=$(grep -m1 'error' "$work/pc17.err" || true)
case $first in *'gridtext needs C++20: compile with -std=c++20'*) ;;
  *) echo "with -std=c++17 the first error is not the headers' own: $first"; exit 1;; esac

if [ "$programs" = ON ] && [ "$demos_on" != ON ]; then
  # With GRIDTEXT_INSTALL_DEMOS, roster and slice are installed, as a
  # component of their own.
  cmake -S "$src" -B "$work/demos" -DGRIDTEXT_INSTALL_DEMOS=ON -DGRIDTEXT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/demos" --target roster slice >/dev/null
  cmake --install "$work/demos" --component demos --prefix "$work/demos-prefix" >/dev/null
  [ -x "$work/demos-prefix/bin/roster" ] && [ -x "$work/demos-prefix/bin/slice" ] ||
    { echo "GRIDTEXT_INSTALL_DEMOS=ON did not install roster and slice"; exit 1; }
fi
echo "consumer built and ran with add_subdirectory, find_package and pkg-config"
