#!/usr/bin/env bash
# Runs our own tests over and over with every processor kept busy by a CPU
# hog, to show that no verdict depends on timing and that many tests in one
# run neither hang nor crash:
#   1. the preset's whole CTest suite, every test repeated until it fails,
#      at most N times (CTest's --repeat until-fail:N);
#   2. the hundred-test suite (tests/suites/many), RUNS_FOUR times with
#      "-q --test-threads 4" and RUNS_JSON times with the JSON format and
#      "--test-threads 1", each run given at most 120 s (more is a hang).
# Ends with a table of the series and exits 0 only if every run passed.
#
# Usage: scripts/stress-tests.sh [PRESET] [N]
#   PRESET  linux (default), windows, linux-asan or linux-tsan
#   N       CTest passes (default: 10; 3 for windows); 0 skips that series
# Environment: RUNS_FOUR (default 200), RUNS_JSON (default 50); 0 skips
# that series. HOG_NICE (default 19): the hog's nice value. At 19 the hog
# takes every cycle that nothing else wants, so both processors stay busy
# and every wait of ours meets a loaded machine; at 0 it also competes with
# the programs under test on equal terms, and under Wine the check's own
# fixed pause for the listener's session (the product's, not a test's) is
# then lost now and then. Installs what it needs on Debian 12 (as root, or
# via sudo).
set -uo pipefail
cd "$(dirname "$0")/.."

preset="${1:-linux}"
default_passes=10
[ "$preset" = windows ] && default_passes=3
passes="${2:-$default_passes}"
runs_four="${RUNS_FOUR:-200}"
runs_json="${RUNS_JSON:-50}"
hog_nice="${HOG_NICE:-19}"
case "$passes$runs_four$runs_json$hog_nice" in
  *[!0-9]*) echo "stress-tests.sh: N, RUNS_FOUR, RUNS_JSON and HOG_NICE are whole numbers" >&2; exit 2 ;;
esac

scripts/ensure-packages.sh --preset "$preset" stress-ng || exit 1

log="build/stress-$preset.log"
mkdir -p build
echo "building the $preset preset (log: $log)" >&2
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --parallel "$(nproc)"; } >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "stress-tests.sh: the build failed (log: $log)" >&2
  exit 1
fi

hog=""
stop_all() {
  [ -n "$hog" ] && kill "$hog" 2>/dev/null && wait "$hog" 2>/dev/null
  [ "$preset" = windows ] && scripts/wine/stop.sh >/dev/null 2>&1
}
trap stop_all EXIT
trap 'exit 130' INT TERM
nice -n "$hog_nice" stress-ng --cpu "$(nproc)" --quiet >/dev/null 2>&1 &
hog=$!

rows=()
failed=0

# 1. The whole suite, each test up to N times.
whole_suite() {
  echo "=== ctest --preset $preset --repeat until-fail:$passes, under load" >&2
  local ctest_log="build/stress-$preset-ctest.log" started=$SECONDS summary total bad
  ctest --preset "$preset" -j "$(nproc)" --repeat "until-fail:$passes" --output-on-failure >"$ctest_log" 2>&1
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$ctest_log" | tail -n 1)
  if [ -z "$summary" ]; then
    rows+=("ctest, until-fail:$passes|no summary (log: $ctest_log)")
    failed=$((failed + 1))
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  rows+=("ctest, until-fail:$passes|$total tests, $bad failed, $((SECONDS - started)) s (log: $ctest_log)")
  failed=$((failed + bad))
  [ "$bad" -eq 0 ] || grep -E '^[[:space:]]+[0-9]+ - ' "$ctest_log" >&2
}
[ "$passes" -gt 0 ] && whole_suite

# 2. The hundred-test suite, many runs.
suite="build/$preset/bin/many_tests_suite"
runner=()
if [ "$preset" = windows ]; then
  suite="$suite.exe"
  runner=(scripts/wine/run.sh)
fi

# One series: LABEL RUNS EXPECTED-LAST-LINE-PATTERN ARGS...
many_runs() {
  local label="$1" count="$2" expected="$3"
  shift 3
  [ "$count" -gt 0 ] || return 0
  echo "=== many_tests_suite $label, $count runs, under load" >&2
  local run status out hangs=0 crashes=0 wrong=0 first=""
  out=$(mktemp)
  for run in $(seq 1 "$count"); do
    status=0
    ALLOW_UNSTABLE_OPTIONS=1 timeout --kill-after=10 120 "${runner[@]}" "$suite" "$@" >"$out" 2>&1 || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      hangs=$((hangs + 1))
    elif [ "$status" -ne 0 ]; then
      crashes=$((crashes + 1))
    elif ! grep -qE "$expected" "$out"; then
      wrong=$((wrong + 1))
    else
      continue
    fi
    if [ -z "$first" ]; then
      first="build/stress-$preset-many-$run.log"
      cp "$out" "$first"
    fi
  done
  rm -f "$out"
  local row="many_tests_suite $label|$count runs, $hangs hung, $crashes crashed (status not 0), $wrong wrong output"
  [ -n "$first" ] && row="$row (first: $first)"
  rows+=("$row")
  failed=$((failed + hangs + crashes + wrong))
}

many_runs "-q --test-threads 4" "$runs_four" '^test result: ok\. 100 passed;' -q --test-threads 4
many_runs "json --test-threads 1" "$runs_json" '"event": "ok", "passed": 100,' \
  -Z unstable-options --format json --test-threads 1

echo
echo "stress-tests.sh $preset, with $(nproc) processors kept busy (hog at nice $hog_nice):"
for row in "${rows[@]}"; do
  printf '  %-40s %s\n' "${row%%|*}" "${row#*|}"
done
[ "$failed" -eq 0 ] && echo "no failures" || echo "$failed failures"
[ "$failed" -eq 0 ]
