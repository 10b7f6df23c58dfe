#!/usr/bin/env bash
# scripts/soak.sh over the real check with a known mix: the reference tool
# delivers every message on both paths in every third run, so 6 runs must
# come to 4 passed and 2 failures that fall together in one row.
# Usage: soak_table_test.sh EXECUTABLE [--windows]
set -u
executable=$1
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
wrapper=$(mktemp)
trap 'rm -f "$wrapper"' EXIT
cat >"$wrapper" <<'WRAPPER'
#!/bin/sh
if [ $((SOAK_RUN % 3)) -eq 0 ]; then
  NELK_FAULT=both
  export NELK_FAULT
fi
exec "$@"
WRAPPER
chmod +x "$wrapper"

output=$(SOAK_WRAPPER="$wrapper" "$root/scripts/soak.sh" --runs 6 --parallel 2 --executable "$executable" "$@")
status=$?
echo "$output"

fail() { echo "soak_table_test: $1" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
expect_line() { grep -qxF -- "$1" <<<"$output" || fail "missing line: $1"; }
expect_line "runs passed: 4 of 6"
expect_line "runs failed: 2"
expect_line "     2  assertion \`left == right\` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"
for done in 1 2 3 4 5 6; do expect_line "soak: $done of 6 runs done"; done
grep -qE '^run time: median [0-9]+\.[0-9]{3} s, 95th percentile [0-9]+\.[0-9]{3} s, maximum [0-9]+\.[0-9]{3} s$' <<<"$output" ||
  fail "missing run time line"
[ "$(wc -l <<<"$output")" -eq 10 ] || fail "expected exactly 10 lines"
echo "soak_table_test: ok"
