#!/usr/bin/env bash
# The cost of running tests with this harness, against GoogleTest built from
# the same sources the project's tests use, over four generated suites
# (bench/run_overhead/generate.sh): W1 10,000 trivial tests, W2 1,000 tests
# printing a line, W3 200 tests sleeping 10 ms, W4 1,000 tests of which 100
# fail. Ours runs with its default thread count, GoogleTest as it runs;
# output goes to a file; runs are interleaved; medians of RUNS (default 5).
# W1_floor sets ours against the bare cost of one thread per test: 10,000
# threads with the same stack reservation, created, named and joined, as
# many at once as the run uses; the same floor for 1,000 threads is shown
# against W2 and W4.
# Usage: bench/run_overhead.sh [RUNS]
# The last line is: W1=r W2=r W3=r W4=r W1_floor=r mem=r (ours / other;
# mem is the peak memory of W1). Targets: W1_floor <= 1.25, W2 <= 1.5,
# W3 <= 0.55, W4 <= 1.5, mem <= 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build/bench-overhead
suites=$(pwd)/$build/suites

bench/run_overhead/generate.sh "$suites"
log=$build.log
mkdir -p build
targets=(overhead_thread_floor peak_memory)
for suite in w1 w2 w3 w4; do targets+=("overhead_${suite}_ours" "overhead_${suite}_gtest"); done
if ! { cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release -DOVERHEAD_SUITES_DIR="$suites" &&
       cmake --build "$build" --target "${targets[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench/run_overhead.sh: the build failed (log: $log)" >&2
  exit 1
fi

threads=$(nproc)
bin=$build/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
commands=("floor=$bin/overhead_thread_floor 10000 $threads" "floor_1000=$bin/overhead_thread_floor 1000 $threads")
for suite in w1 w2 w3 w4; do
  commands+=("${suite}_ours=$bin/overhead_${suite}_ours" "${suite}_gtest=$bin/overhead_${suite}_gtest")
done
python3 bench/measure.py "$runs" "$out" "$bin/peak_memory" "${commands[@]}" | tee "$out/figures"

# The 1,000 threads of W2 and W4 alone, against GoogleTest's whole run: no
# run with one thread per test gets below these ratios.
awk '
  { wall[$1] = $2; rss[$1] = $3 }
  END {
    printf "thread floor of 1,000 tests / GoogleTest: W2 %.2f, W4 %.2f\n",
      wall["floor_1000"] / wall["w2_gtest"], wall["floor_1000"] / wall["w4_gtest"]
    printf "W1=%.2f W2=%.2f W3=%.2f W4=%.2f W1_floor=%.2f mem=%.2f\n",
      wall["w1_ours"] / wall["w1_gtest"], wall["w2_ours"] / wall["w2_gtest"],
      wall["w3_ours"] / wall["w3_gtest"], wall["w4_ours"] / wall["w4_gtest"],
      wall["w1_ours"] / wall["floor"], rss["w1_ours"] / rss["w1_gtest"]
  }' "$out/figures"
