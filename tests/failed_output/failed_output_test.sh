#!/usr/bin/env bash
# scripts/failed-test-output.sh on a small CTest project of its own: a test
# that passes, one that fails after 20,000 lines (output that CTest keeps
# whole), one that fails with a line that looks like a record's start, and
# one that runs out of time. Every failing test's output comes out whole,
# in order; the passing test's does not come out at all.
. "$(dirname "$0")/../support/shell_test.sh"

cat >"$work/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(failing_tests NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo passing-output")
add_test(NAME long_failure COMMAND sh -c "seq 1 20000 | sed 's/^/line /'; exit 1")
add_test(NAME tricky_failure COMMAND sh -c "echo '1/4 Testing: passes'; echo 'Test Passed.'; echo tricky-last; exit 3")
add_test(NAME times_out COMMAND sh -c "echo before-timeout; exec sleep 60")
set_tests_properties(times_out PROPERTIES TIMEOUT 1)
PROJECT
cmake -S "$work" -B "$work/build" >/dev/null || fail "the project does not configure"
(cd "$work/build" && ctest >/dev/null 2>&1) && fail "the project's tests all passed"

"$root/scripts/failed-test-output.sh" "$work/build" >"$work/out.txt" || fail "failed-test-output.sh failed"
out=$work/out.txt

grep -q "passing-output" "$out" && fail "the passing test's output was printed"
for name in long_failure tricky_failure times_out; do
  grep -qE "^[0-9]+/4 Test: $name\$" "$out" || fail "no record of $name"
done
# Every line of the long output, in order, between its header and the end.
diff <(sed -n '/Test: long_failure$/,/^<end of output>$/p' "$out" | grep '^line ') \
  <(seq 1 20000 | sed 's/^/line /') >/dev/null || fail "long_failure's output is not whole"
sed -n '/Test: tricky_failure$/,/^<end of output>$/p' "$out" | grep -qx "tricky-last" ||
  fail "tricky_failure's output stopped at a line that looked like a record"
grep -qx "before-timeout" "$out" || fail "the timed-out test's output is missing"

# A directory CTest has not run in: an error, and it says so.
status=0
"$root/scripts/failed-test-output.sh" "$work" >/dev/null 2>"$work/err.txt" || status=$?
[ "$status" -ne 0 ] && grep -q "no CTest log" "$work/err.txt" || fail "no error for a directory without a CTest log"
end_test "failed test output: all checks passed"
