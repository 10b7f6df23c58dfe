#!/usr/bin/env bash
# The public headers compile alone, with nothing but their own folder on the
# include path (no platform header leaks in), a check given values it
# cannot take fails to compile with one line that names the missing
# operation, and one given values that compare but do not print compiles.
# Usage: public_headers.sh CXX PUBLIC_INCLUDE_DIR
. "$(dirname "$0")/../support/shell_test.sh"
cxx=$1
include=$2

failed=0
for header in "$include"/harness/*.hpp; do
  name=harness/$(basename "$header")
  printf '#include "%s"\n' "$name" >"$work/alone.cpp"
  if "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -I"$include" "$work/alone.cpp" 2>"$work/err"; then
    echo "ok: $name alone"
  else
    echo "FAIL: $name alone:"
    head -n 20 "$work/err"
    failed=1
  fi
done
# The body of a function in a file of its own, with two types to give the
# checks.
write_case() {
  printf '#include <stdexcept>\n#include "harness/assertions.hpp"\nstruct Opaque { int v; auto operator<=>(const Opaque&) const = default; };\nstruct Alien {};\nvoid f() { %s; }\n' "$1" >"$work/case.cpp"
}
# Each case: the body, and the text its error must carry.
check() {
  local body=$1 expected=$2
  write_case "$body"
  if "$cxx" -std=c++20 -fsyntax-only -I"$include" "$work/case.cpp" 2>"$work/err"; then
    echo "FAIL: compiled: $body"
    failed=1
  elif ! grep -qF "$expected" "$work/err"; then
    echo "FAIL: $body: no \"$expected\" in:"
    head -n 20 "$work/err"
    failed=1
  else
    echo "ok: $body"
  fi
}
compiles() {
  write_case "$1"
  if "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -I"$include" "$work/case.cpp" 2>"$work/err"; then
    echo "ok: compiles: $1"
  else
    echo "FAIL: does not compile: $1"
    head -n 20 "$work/err"
    failed=1
  fi
}
compiles 'harness::assert_eq(Opaque{1}, Opaque{2})'
compiles 'harness::assert_lt(Opaque{1}, Opaque{2}, "shown by their bytes")'
check 'harness::assert_eq(Opaque{1}, Alien{})' 'assert_eq needs values that compare with =='
check 'harness::assert_ne(Alien{}, Alien{})' 'assert_ne needs values that compare with !='
check 'harness::assert_lt(Alien{}, Alien{})' 'assert_lt needs values that compare with <'
check 'harness::assert_le(Alien{}, Alien{}, "m")' 'assert_le needs values that compare with <='
check 'harness::assert_gt(Alien{}, Alien{})' 'assert_gt needs values that compare with >'
check 'harness::assert_ge(Alien{}, Alien{})' 'assert_ge needs values that compare with >='
check 'harness::assert_near(Opaque{1}, Opaque{2}, 1)' 'assert_near needs numbers'
check 'harness::assert_throws<std::runtime_error>(42)' 'assert_throws needs a callable that takes nothing'
check 'harness::assert_throws<int>([] { throw 1; }, "one")' 'assert_throws with a text needs an exception type with what()'
exit "$failed"
