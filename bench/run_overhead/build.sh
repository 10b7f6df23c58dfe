#!/usr/bin/env bash
# Generates the suites of bench/run_overhead.sh and builds the named
# targets of them in build/bench-overhead (Release), for the benchmarks
# that run those suites. Says nothing when the build works; otherwise shows
# the end of its log and fails, naming the benchmark that asked.
# Usage: bench/run_overhead/build.sh BENCHMARK TARGET...
set -euo pipefail
cd "$(dirname "$0")/../.."
benchmark=$1
shift
build=build/bench-overhead
suites=$(pwd)/$build/suites

bench/run_overhead/generate.sh "$suites"
log=$build.log
mkdir -p build
if ! { cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release -DOVERHEAD_SUITES_DIR="$suites" &&
       cmake --build "$build" --target "$@" --parallel "$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "$benchmark: the build failed (log: $log)" >&2
  exit 1
fi
