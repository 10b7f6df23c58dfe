#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures, builds and
# tests every preset, with as many build jobs and tests at once as the
# processors it may use (nproc: its affinity mask, as taskset sets it), and
# checks the harness as a package on Linux and Windows.
# Ends with one line: "N passed, N failed, N skipped".
# Usage: scripts/test.sh [PRESET...]
#   (default: linux linux-asan linux-tsan windows linux-fuzz; linux-fuzz runs
#   each fuzz target over its seeds and for a short fixed-seed smoke run)
set -uo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(linux linux-asan linux-tsan windows linux-fuzz)

# What the presets need, and xmllint, which reads CTest's results below.
wanted=()
for preset in "${presets[@]}"; do
  wanted+=(--preset "$preset")
done
scripts/ensure-packages.sh "${wanted[@]}" libxml2-utils || { echo "package installation failed"; exit 1; }

log=$(mktemp)
failures=$(mktemp)
results=$(mktemp)
trap 'rm -f "$log" "$failures" "$results"' EXIT

# "PASSED FAILED SKIPPED" from CTest's JUnit file. A test that did not run
# is skipped when it asked to be (SKIP_RETURN_CODE or
# SKIP_REGULAR_EXPRESSION: CTest's message starts with SKIP_), and failed
# otherwise (no executable, a failed fixture); a disabled test counts
# nowhere, as in CTest's own summary. Fails when the file is no XML.
junit_totals() {
  local skip='@status = "notrun" and starts-with(skipped/@message, "SKIP_")'
  xmllint --xpath "concat(count(/testsuite/testcase[@status = 'run']), ' ',
    count(/testsuite/testcase[not(@status = 'run' or @status = 'disabled' or ($skip))]), ' ',
    count(/testsuite/testcase[$skip]))" "$1" 2>/dev/null
}

passed=0
failed=0
skipped=0
for preset in "${presets[@]}"; do
  echo "=== $preset"
  if ! cmake --preset "$preset" >"$log" 2>&1 || ! cmake --build --preset "$preset" --parallel "$(nproc)" >>"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$preset: configure or build failed"
    failed=$((failed + 1))
    continue
  fi
  : >"$results"
  ctest --preset "$preset" -j "$(nproc)" --output-junit "$results" 2>&1
  if totals=$(junit_totals "$results"); then
    read -r pass bad skip <<<"$totals"
    passed=$((passed + pass))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  else
    echo "$preset: no test results from ctest"
    failed=$((failed + 1))
  fi
  # CTest printed each failure's output where it happened, among hundreds
  # of lines; it is gathered again for the end of the run.
  if [ -z "$totals" ] || [ "$bad" -gt 0 ]; then
    { echo "=== $preset: the output of every test that failed"
      scripts/failed-test-output.sh "build/$preset"; } >>"$failures" 2>&1
  fi
done

# The harness as an outside project uses it, once for each target tested
# above: installed and built against, and added with add_subdirectory
# (scripts/example-check.sh, which runs alone too). Each counts as one.
for preset in "${presets[@]}"; do
  case "$preset" in
    linux | windows) ;;
    *) continue ;;
  esac
  echo "=== $preset: the harness as a package"
  if scripts/example-check.sh "$preset"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done

[ -x scripts/wine/stop.sh ] && scripts/wine/stop.sh >/dev/null 2>&1

cat "$failures"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
