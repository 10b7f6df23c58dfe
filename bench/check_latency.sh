#!/usr/bin/env bash
# Median wall time of the exactly-once check against the bundled tool, over
# RUNS runs (default 10), compared with the check's fixed pauses (550 ms).
# Usage: bench/check_latency.sh [linux|windows] [RUNS]
# The last line is: median_ms=M floor_ms=550 ratio=R
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-linux}
runs=${2:-10}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target check_latency --parallel "$(nproc)" >/dev/null
program=build/$preset/bin/check_latency
if [ "$preset" = windows ]; then
  trap 'scripts/wine/stop.sh >/dev/null 2>&1 || true' EXIT
  scripts/wine/run.sh "$program.exe" "$runs"
else
  "$program" "$runs"
fi
