#!/usr/bin/env bash
# Builds the fuzz targets (the linux-fuzz preset; installs what it needs when
# run as root on a fresh Debian 12) and runs each for SECONDS, starting from
# a copy of its seed corpus so that fuzz/corpus/ keeps only the seeds. Prints
# per target its executions, coverage (libFuzzer's cov and ft) and crashes;
# a crashing input is kept in build/linux-fuzz/crashes/<target>/. Exits 1
# when a target crashed or did not run.
# Usage: fuzz/run.sh SECONDS [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."

all_targets=(fuzz_command_line fuzz_session_discovery fuzz_stream_collector fuzz_text fuzz_reports)
seconds=${1:-}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]   (targets: ${all_targets[*]})" >&2
  exit 2
fi
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

scripts/ensure-packages.sh --preset linux-fuzz || { echo "package installation failed"; exit 1; }

build=build/linux-fuzz
log=$(mktemp)
# In memory where there is a tmpfs: session discovery writes and removes a
# file and a folder for each input.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
if ! cmake --preset linux-fuzz >"$log" 2>&1 || ! cmake --build "$build" --target "${targets[@]}" --parallel "$(nproc)" >>"$log" 2>&1; then
  tail -n 60 "$log"
  echo "linux-fuzz: configure or build failed"
  exit 1
fi

# Readable stacks when a symbolizer is installed (any recent one will do).
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
for target in "${targets[@]}"; do
  crashes="$build/crashes/$target"
  mkdir -p "$crashes"
  rm -rf "$work/$target"
  mkdir -p "$work/$target/tmp"
  cp -r "fuzz/corpus/$target" "$work/$target/corpus"
  dictionary=()
  [ -f "fuzz/$target.dict" ] && dictionary=("-dict=fuzz/$target.dict")
  before=$(find "$crashes" -type f | wc -l)
  # A target's own temporary files go to the work folder, removed at the end
  # even when a crash left them behind.
  TMPDIR="$work/$target/tmp" "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${dictionary[@]}" "$work/$target/corpus" >"$work/$target/log" 2>&1
  code=$?
  executions=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$work/$target/log" | grep -oE '[0-9]+$')
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/$target/log" | tail -n 1)
  found=$(($(find "$crashes" -type f | wc -l) - before))
  echo "$target: ${executions:-?} executions, ${coverage:-no coverage line}, $found crashes"
  if [ "$code" -ne 0 ]; then
    status=1
    grep -E '^(==[0-9]+==ERROR|SUMMARY|property broken|terminate called|.*runtime error)' "$work/$target/log" | head -n 5
    find "$crashes" -type f -newer "$work/$target/corpus" -printf '  kept: %p\n'
    cp "$work/$target/log" "$crashes/last-failure.log"
    echo "  log: $crashes/last-failure.log"
  fi
done
exit "$status"
