#!/usr/bin/env bash
# What the thread-start hook adds to a thread start: std::thread started and
# joined COUNT times (default 20000) in a program without the hook (the
# floor) and in one with the harness, before capture is installed, with it
# installed and no capture target, and with a target that each thread
# inherits. Runs alternate between the four; medians of RUNS (default 7).
# Usage: bench/thread_start.sh [linux|windows] [RUNS] [COUNT]
# (THREAD_START_BUILD_DIR names an existing build directory to reuse.)
# The last line is: plain_ns=P not_installed_ns=N no_target_ns=T target_ns=G
#   no_target/plain=R (target: no measurable cost, R within the noise of 1.00)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-linux}
runs=${2:-7}
count=${3:-20000}
build=${THREAD_START_BUILD_DIR:-build/bench-thread-start-$preset}
log=$build.log
mkdir -p build
configure=(cmake --preset "$preset" -B "$build" -DCMAKE_BUILD_TYPE=Release)
[ -z "${THREAD_START_BUILD_DIR:-}" ] || configure=(true)
if ! { "${configure[@]}" && cmake --build "$build" --target thread_start_plain thread_start_hooked --parallel "$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench/thread_start.sh: the build failed (log: $log)" >&2
  exit 1
fi

run=()
suffix=""
if [ "$preset" = windows ]; then
  trap 'scripts/wine/stop.sh >/dev/null 2>&1 || true' EXIT
  run=(scripts/wine/run.sh)
  suffix=.exe
fi
bin=$build/bin
declare -A commands=(
  [plain]="$bin/thread_start_plain$suffix $count"
  [not_installed]="$bin/thread_start_hooked$suffix not-installed $count"
  [no_target]="$bin/thread_start_hooked$suffix no-target $count"
  [target]="$bin/thread_start_hooked$suffix target $count"
)
names=(plain not_installed no_target target)
declare -A figures
for ((i = 0; i < runs; i++)); do
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    # The figure is the last line; a run of the harness prints its report first.
    figure=$("${run[@]}" ${commands[$name]} | tr -d '\r' | tail -n 1)
    figures[$name]+="$figure "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for name in "${names[@]}"; do
  echo "$name: ${figures[$name]}(ns per start and join)"
done
plain=$(median "${figures[plain]}")
not_installed=$(median "${figures[not_installed]}")
no_target=$(median "${figures[no_target]}")
target=$(median "${figures[target]}")
awk -v p="$plain" -v n="$not_installed" -v t="$no_target" -v g="$target" \
  'BEGIN { printf "plain_ns=%d not_installed_ns=%d no_target_ns=%d target_ns=%d no_target/plain=%.2f\n", p, n, t, g, t / p }'
