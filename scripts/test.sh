#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures, builds and
# tests every preset, with as many tests at once as the machine has
# processors, and checks the harness as a package on Linux and Windows.
# Ends with one line: "N passed, N failed, N skipped".
# Usage: scripts/test.sh [PRESET...]
#   (default: linux linux-asan linux-tsan windows linux-fuzz; linux-fuzz runs
#   each fuzz target over its seeds and for a short fixed-seed smoke run)
set -uo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(linux linux-asan linux-tsan windows linux-fuzz)

# What the presets need.
wanted=()
for preset in "${presets[@]}"; do
  wanted+=(--preset "$preset")
done
scripts/ensure-packages.sh "${wanted[@]}" || { echo "package installation failed"; exit 1; }

log=$(mktemp)
failures=$(mktemp)
trap 'rm -f "$log" "$failures"' EXIT

passed=0
failed=0
skipped=0
for preset in "${presets[@]}"; do
  echo "=== $preset"
  if ! cmake --preset "$preset" >"$log" 2>&1 || ! cmake --build --preset "$preset" >>"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$preset: configure or build failed"
    failed=$((failed + 1))
    continue
  fi
  ctest --preset "$preset" -j "$(nproc)" 2>&1 | tee "$log"
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "$preset: no test summary"
    failed=$((failed + 1))
  else
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    # CTest counts a skipped test among the passed ones; report it apart.
    skip=$(grep -cE '^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$log")
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  fi
  # CTest printed each failure's output where it happened, among hundreds
  # of lines; it is gathered again for the end of the run.
  if [ -z "$summary" ] || [ "$bad" -gt 0 ]; then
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
