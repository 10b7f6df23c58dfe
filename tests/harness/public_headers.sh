#!/usr/bin/env bash
# The public headers compile alone, with nothing but their own folder on the
# include path (no platform header leaks in), and a check given values it
# cannot take fails to compile with one line that names the missing
# operation.
# Usage: public_headers.sh CXX PUBLIC_INCLUDE_DIR
set -uo pipefail
cxx=$1
include=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
# Each case: the body of a function, and the text its error must carry.
check() {
  local body=$1 expected=$2
  printf '#include "harness/assertions.hpp"\nstruct Opaque { int v; bool operator==(const Opaque&) const = default; };\nstruct Alien {};\nvoid f() { %s; }\n' "$body" >"$work/case.cpp"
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
check 'harness::assert_eq(Opaque{1}, Opaque{2})' 'assert_eq needs values that print with operator<<'
check 'harness::assert_eq(Opaque{1}, Alien{})' 'assert_eq needs values that compare with =='
exit "$failed"
