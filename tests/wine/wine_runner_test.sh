#!/usr/bin/env bash
# A Windows program that Wine cannot start (a library it needs is missing),
# run as CTest runs every Windows program: its failure status is passed on,
# and standard error says why, naming the library. Without Wine's own error
# messages such a run ends with a status and not a word, and cannot be told
# from the program's own failure.
# Usage: wine_runner_test.sh PROGRAM
set -u
program=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runner's own setting is under test, not the caller's.
unset WINEDEBUG

"$root/scripts/wine/run.sh" "$program" >"$work/out" 2>"$work/err"
status=$?
failures=0
fail() { echo "wine_runner_test: $1" >&2; failures=$((failures + 1)); }
[ "$status" -ne 0 ] || fail "the program that cannot start ended with status 0"
[ ! -s "$work/out" ] || fail "standard output not empty: $(cat "$work/out")"
grep -q 'absent_library\.dll' "$work/err" ||
  fail "standard error does not name the missing library: '$(cat "$work/err")'"
[ "$failures" -eq 0 ] || exit 1
echo "wine_runner_test: ok"
