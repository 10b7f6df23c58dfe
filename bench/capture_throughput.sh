#!/usr/bin/env bash
# Output capture's cost: one test writes 100 MiB through std::cout in 4 KiB
# pieces with capture on, against the same writes into a std::ostringstream
# in a plain program. Medians of RUNS (default 5) interleaved runs.
# Usage: bench/capture_throughput.sh [RUNS]
# The last line is: capture_time=r capture_mem=r (ours / plain; targets
# <= 1.5 and <= 1.3).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build/bench-capture
log=$build.log
mkdir -p build
if ! { cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target capture_throughput_ours capture_throughput_plain peak_memory --parallel "$(nproc)"
     } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench/capture_throughput.sh: the build failed (log: $log)" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 bench/measure.py "$runs" "$out" "$build/bin/peak_memory" \
  "ours=$build/bin/capture_throughput_ours" "plain=$build/bin/capture_throughput_plain" | tee "$out/figures"
awk '{ wall[$1] = $2; rss[$1] = $3 }
  END { printf "capture_time=%.2f capture_mem=%.2f\n", wall["ours"] / wall["plain"], rss["ours"] / rss["plain"] }' \
  "$out/figures"
