#!/usr/bin/env bash
# What the thread that starts, receives, joins and reports costs per test:
# the processor time of the main thread of W1 (10,000 trivial tests,
# bench/run_overhead/generate.sh), against that of the thread floor's main
# thread (the same number of threads started, named and joined), at 1 and
# 4 threads and at the processor count P, each run alternating with the
# others. Medians of RUNS (default 7), in microseconds per test, user and
# system apart; output to a file, as bench/run_overhead.sh has it.
# Usage: bench/main_thread_cost.sh [RUNS]
# The last line is: main_us_1=o/f main_us_4=o/f main_us_P=o/f (ours / the
# floor's main thread, user and system together, per test).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
build=build/bench-overhead
bench/run_overhead/build.sh bench/main_thread_cost.sh overhead_thread_floor overhead_w1_ours
python3 bench/main_thread_cost.py "$runs" "$build/bin" "$(nproc)"
