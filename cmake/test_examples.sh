#!/usr/bin/env bash
# Builds the library's example programs (examples/library) against the
# package installed from this build, with CMake's find_package and with
# pkg-config, runs each the same way with both builds and checks what it
# writes against examples/library/expected.
#   test_examples.sh SOURCE_DIR BUILD_DIR CXX
set -euo pipefail
src=$1
build=$2
cxx=${3:-c++}
examples=$src/examples/library
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# In a shared build the pkg-config builds find the library here.
export LD_LIBRARY_PATH=$(dirname "$(find "$prefix" -name 'libgridtext.*' | head -n1)")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

cmake -S "$examples" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/cmake" >/dev/null
mkdir "$work/pc"
flags=$(PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name gridtext.pc)") pkg-config --cflags --libs gridtext)
names=(processes fit_terminal log_viewer string_test markdown_report records errors)
for name in "${names[@]}"; do
  "$cxx" -Wall -Wextra -Wpedantic -Werror "$examples/$name.cpp" $flags -o "$work/pc/$name"
done

# Run without a controlling terminal (setsid), so that the width comes from
# COLUMNS wherever the tests run.
run() {  # run BUILD NAME [INPUT]: stdout and stderr into $work/BUILD-NAME.{out,err}, status echoed
  local input=${3:-/dev/null}
  set +e
  COLUMNS=44 FORCE_COLOR=1 setsid -w "$work/$1/$2" <"$input" >"$work/$1-$2.out" 2>"$work/$1-$2.err"
  echo $?
  set -e
}
failed=0
for b in cmake pc; do
  for name in "${names[@]}"; do
    input=/dev/null
    case $name in log_viewer) input=$examples/app.log ;; errors) input=$examples/bad.tsv ;; esac
    status=$(run "$b" "$name" "$input")
    want_status=0
    [ "$name" = errors ] && want_status=1  # one line of bad.tsv is refused
    if [ "$status" != "$want_status" ]; then
      echo "$b build of $name: exit status $status, not $want_status"; cat "$work/$b-$name.err"; failed=1
    fi
    if ! cmp -s "$work/$b-$name.out" "$examples/expected/$name.out"; then
      echo "$b build of $name wrote:"; cat "$work/$b-$name.out"; failed=1
    fi
  done
  grep -qx 'errors: standard input:3: gridtext: a row of 3 cells in a table of 2 columns' "$work/$b-errors.err" ||
    { echo "$b build of errors: the bad line not reported:"; cat "$work/$b-errors.err"; failed=1; }
  # A failing sink: the table's writes fail, Close says so, the status is 1.
  set +e
  "$work/$b/errors" <"$examples/bad.tsv" >/dev/full 2>"$work/full.err"
  status=$?
  set -e
  [ "$status" = 1 ] && grep -q 'errors: writing the table: No space left on device' "$work/full.err" ||
    { echo "$b build of errors on /dev/full: status $status"; cat "$work/full.err"; failed=1; }
done
[ "$failed" = 0 ] || exit 1
echo "examples built with find_package and pkg-config, and ran as expected"
