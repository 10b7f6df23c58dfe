#!/usr/bin/env bash
# Peak memory of passing tests whose output no report shows: N tests each
# writing 16 MiB through captured std::cout (bench/kept_output/suite.cpp),
# run with --test-threads 2 and without --show-output, for N=2 and N=16, in
# each format. Output no report shows is dropped as it arrives, so the
# peak should not grow with N. Medians of RUNS (default 3) interleaved runs.
# glibc's malloc raises its mmap threshold when a large block is freed, and
# then keeps freed capture buffers in the worker threads' arenas: the pretty
# run once more with the threshold fixed tells that apart from output kept.
# Usage: bench/kept_output.sh [RUNS]
# The last lines are one per format, "FORMAT peak2_kib peak16_kib ratio",
# the same for "pretty_fixed_threshold", then: pretty=r terse=r json=r
# junit=r (peak(16) / peak(2); target <= 1.3 in every format).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=build/bench-kept-output
log=$build.log
mkdir -p build
if ! { cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target kept_output_suite peak_memory --parallel "$(nproc)"
     } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench/kept_output.sh: the build failed (log: $log)" >&2
  exit 1
fi

suite=$build/bin/kept_output_suite
declare -A format_options=(
  [pretty]=""
  [terse]="--quiet"
  [json]="-Z unstable-options --format json"
  [junit]="-Z unstable-options --format junit"
)
# The first N of the suite's tests, chosen by name.
first_tests() { seq -f 'prints_%02g' 1 "$1" | tr '\n' ' '; }
formats=(pretty terse json junit)
commands=()
for n in 2 16; do
  for format in "${formats[@]}"; do
    commands+=("${format}_$n=$suite ${format_options[$format]} --test-threads 2 --exact $(first_tests "$n")")
  done
  commands+=("pretty_fixed_threshold_$n=env MALLOC_MMAP_THRESHOLD_=131072 $suite --test-threads 2 --exact $(first_tests "$n")")
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The machine-readable formats are behind -Z unstable-options.
ALLOW_UNSTABLE_OPTIONS=1 python3 bench/measure.py "$runs" "$out" "$build/bin/peak_memory" "${commands[@]}" \
  >"$out/figures"

awk -v formats="${formats[*]}" '
  { rss[$1] = $3 }
  END {
    count = split(formats, names, " ")
    for (i = 1; i <= count; ++i) {
      f = names[i]
      ratio[f] = rss[f "_16"] / rss[f "_2"]
      printf "%s %d %d %.2f\n", f, rss[f "_2"], rss[f "_16"], ratio[f]
    }
    f = "pretty_fixed_threshold"
    printf "%s %d %d %.2f\n", f, rss[f "_2"], rss[f "_16"], rss[f "_16"] / rss[f "_2"]
    for (i = 1; i <= count; ++i) printf "%s%s=%.2f", (i > 1 ? " " : ""), names[i], ratio[names[i]]
    printf "\n"
  }' "$out/figures"
