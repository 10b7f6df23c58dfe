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
# against W2 and W4. W1 and its floor also run at 1, 2 and 4 threads, at
# the processor count P and at twice that, one row each, so that a cost
# that grows with the threads shows at once.
# Usage: bench/run_overhead.sh [RUNS]
# The last two lines are:
#   W1=r W2=r W3=r W4=r W1_floor=r mem=r (ours / other; mem is the peak
#   memory of W1)
#   W1_floor_1=r W1_floor_2=r W1_floor_4=r W1_floor_P=r W1_floor_2P=r
#   W2_floor=r W4_floor=r W1_P_vs_4=r W1_peak_kib=k (ours / its floor at
#   that thread count; W1_P_vs_4 is ours at P threads / ours at 4)
# Targets: W1_floor_T <= 1.10 at every thread count T up to P, W2_floor
# <= 1.15, W4_floor <= 1.15, W1_P_vs_4 <= 1.00, W1_peak_kib no higher than
# before a change, mem <= 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build/bench-overhead
targets=(overhead_thread_floor peak_memory)
for suite in w1 w2 w3 w4; do targets+=("overhead_${suite}_ours" "overhead_${suite}_gtest"); done
bench/run_overhead/build.sh bench/run_overhead.sh "${targets[@]}"

threads=$(nproc)
bin=$build/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
commands=("floor=$bin/overhead_thread_floor 10000 $threads" "floor_1000=$bin/overhead_thread_floor 1000 $threads")
for suite in w1 w2 w3 w4; do
  commands+=("${suite}_ours=$bin/overhead_${suite}_ours" "${suite}_gtest=$bin/overhead_${suite}_gtest")
done
# The thread counts of the rows; at P itself the runs above serve (ours runs
# with P threads by default).
row_threads=$(printf '%s\n' 1 2 4 "$threads" $((2 * threads)) | sort -nu | tr '\n' ' ')
for count in $row_threads; do
  [ "$count" -eq "$threads" ] && continue
  commands+=("w1_ours_at_$count=$bin/overhead_w1_ours --test-threads $count"
             "floor_at_$count=$bin/overhead_thread_floor 10000 $count")
done
python3 bench/measure.py "$runs" "$out" "$bin/peak_memory" "${commands[@]}" | tee "$out/figures"

# First the 1,000 threads of W2 and W4 alone, against GoogleTest's whole
# run: no run with one thread per test gets below these ratios.
awk -v threads="$threads" -v row_threads="$row_threads" '
  { wall[$1] = $2; rss[$1] = $3 }
  function ours_at(count) { return count == threads ? wall["w1_ours"] : wall["w1_ours_at_" count] }
  function floor_at(count) { return count == threads ? wall["floor"] : wall["floor_at_" count] }
  END {
    printf "thread floor of 1,000 tests / GoogleTest: W2 %.2f, W4 %.2f\n",
      wall["floor_1000"] / wall["w2_gtest"], wall["floor_1000"] / wall["w4_gtest"]
    count = split(row_threads, counts, " ")
    for (i = 1; i <= count; ++i) {
      t = counts[i]
      printf "W1 at --test-threads %d: ours %.4f s, floor %.4f s, ours / floor %.2f\n", t, ours_at(t), floor_at(t),
        ours_at(t) / floor_at(t)
    }
    printf "W1=%.2f W2=%.2f W3=%.2f W4=%.2f W1_floor=%.2f mem=%.2f\n",
      wall["w1_ours"] / wall["w1_gtest"], wall["w2_ours"] / wall["w2_gtest"],
      wall["w3_ours"] / wall["w3_gtest"], wall["w4_ours"] / wall["w4_gtest"],
      wall["w1_ours"] / wall["floor"], rss["w1_ours"] / rss["w1_gtest"]
    targets = ""
    for (i = 1; i <= count; ++i) {
      t = counts[i]
      name = t == threads ? "P" : t == 2 * threads ? "2P" : t
      targets = targets sprintf("W1_floor_%s=%.2f ", name, ours_at(t) / floor_at(t))
    }
    printf "%sW2_floor=%.2f W4_floor=%.2f W1_P_vs_4=%.2f W1_peak_kib=%d\n", targets,
      wall["w2_ours"] / wall["floor_1000"], wall["w4_ours"] / wall["floor_1000"], ours_at(threads) / ours_at(4),
      rss["w1_ours"]
  }' "$out/figures"
