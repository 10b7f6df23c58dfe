#!/usr/bin/env bash
# How fast the soak runner finds a rare race, and what it costs when there is
# none. Two measurements at the soak's default settings (or PARALLEL):
#  1. HUNTS hunts (default 5) of the late_ack fault at 1 in ONE_IN (default
#     1000): the time from the start of `scripts/soak.sh --max-fail 1` to its
#     end, and the runs it took; median, minimum and maximum.
#  2. The correct tool soaked for SOAK seconds (default 60): runs per second
#     and the runs that did not pass.
# On Linux, then the same under --chaos (CHAOS=0 leaves it out):
#  3. HUNTS hunts of check_then_claim with --chaos --max-fail 1, which
#     repetition alone does not find.
#  4. HUNTS hunts of late_ack at 1 in ONE_IN with --chaos, against part 1.
#  5. The correct tool for CHAOS_RUNS runs (default 2000) under --chaos and
#     as many without: findings (none may come), runs perturbed past the
#     check's limits, and runs per second of both.
# Usage: bench/race_detection.sh [linux|windows] [HUNTS]
#   environment: ONE_IN, SOAK (seconds), PARALLEL (runs at once), HUNT_LIMIT
#   (the most one hunt may take, default 30m), ACK_MS (how long the slow
#   acknowledgement lasts: the tool's 150 ms on Linux, 1000 ms under Wine,
#   where hook-check starts too late for 150 ms ever to overlap it), CHAOS,
#   CHAOS_RUNS, CHAOS_PARALLEL (runs at once under --chaos)
# The last lines of each part are: hunt_median_s=… hunt_min_s=… hunt_max_s=…
# hunt_runs_per_s=… (each hunt part), soak_runs_per_s=… soak_not_passed=N of M,
# and chaos_findings=N chaos_past_limits=N of M chaos_runs_per_s=…
# plain_runs_per_s=…
set -uo pipefail
cd "$(dirname "$0")/.."
target=${1:-linux}
hunts=${2:-5}
one_in=${ONE_IN:-1000}
ack_ms=150
[ "$target" = windows ] && ack_ms=1000
ack_ms=${ACK_MS:-$ack_ms}
soak_seconds=${SOAK:-60}
target_flag=()
[ "$target" = windows ] && target_flag=(--windows)
flags=("${target_flag[@]}")
[ -n "${PARALLEL:-}" ] && flags+=(--parallel "$PARALLEL")

executable=$(RUN_SHOW_PROGRAM=1 scripts/run.sh "${target_flag[@]}") || { echo "build failed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$target" != windows ] || scripts/wine/stop.sh >/dev/null 2>&1 || true' EXIT

# The runs in a results folder and the seconds they spanned, from
# results.jsonl: "RUNS SECONDS" (first start to last end).
span() {
  python3 - "$1/results.jsonl" <<'PY'
import json, sys
runs = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
end = max(r["start_ms"] + r["time_ms"] for r in runs)
print(len(runs), end / 1000)
PY
}

# HUNTS hunts with --max-fail 1 and the options given, NAME naming their
# folders; each hunt's time and runs, then the figures over all.
hunt() {
  local name=$1
  shift
  : >"$work/$name"
  for hunt in $(seq 1 "$hunts"); do
    start=$EPOCHREALTIME
    scripts/soak.sh --max-fail 1 --duration "${HUNT_LIMIT:-30m}" "$@" --keep "$work/$name-$hunt" \
      >"$work/$name-$hunt.out" 2>/dev/null
    seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    read -r runs _ < <(span "$work/$name-$hunt")
    found="NOT found"
    grep -q "stream_count=1 hook_count=1" "$work/$name-$hunt.out" && found="found the race"
    echo "hunt $hunt: $seconds s, $runs runs, $found"
    echo "$seconds $runs" >>"$work/$name"
  done
  python3 - "$work/$name" <<'PY'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1])]
seconds = [s for s, _ in rows]
print(f"hunt_median_s={statistics.median(seconds):.1f} hunt_min_s={min(seconds):.1f} "
      f"hunt_max_s={max(seconds):.1f} hunt_runs_per_s={sum(r for _, r in rows) / sum(seconds):.1f}")
PY
}

echo "== hunts: late_ack at 1 in $one_in, acknowledged in $ack_ms ms, ${flags[*]:-default settings}"
NELK_FAULT=late_ack NELK_LATE_ACK_ONE_IN=$one_in NELK_LATE_ACK_MS=$ack_ms hunt hunt "${flags[@]}" --executable "$executable"

echo "== the correct tool for ${soak_seconds}s"
scripts/soak.sh --duration "${soak_seconds}s" "${flags[@]}" --executable "$executable" --keep "$work/soak" \
  >"$work/soak.out" 2>/dev/null
read -r runs seconds < <(span "$work/soak")
passed=$(sed -n 's/^runs passed: \([0-9]*\) of \([0-9]*\)$/\1 \2/p' "$work/soak.out")
read -r ok total <<<"$passed"
sed -n '/^runs failed/,/^run time/p' "$work/soak.out"
echo "soak_runs_per_s=$(awk -v n="$runs" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }') soak_not_passed=$((total - ok)) of $total"

[ "$target" = linux ] && [ "${CHAOS:-1}" != 0 ] || exit 0
chaos_flags=(--chaos)
[ -n "${CHAOS_PARALLEL:-}" ] && chaos_flags+=(--parallel "$CHAOS_PARALLEL")
# The chaos build, made by a chaos soak of one run.
scripts/soak.sh --chaos --runs 1 >/dev/null 2>&1
chaos_executable=$(bench/chaos_executable.sh) || exit 1

echo "== hunts: check_then_claim, ${chaos_flags[*]}"
NELK_FAULT=check_then_claim hunt chaos-claim "${chaos_flags[@]}" --executable "$chaos_executable"
echo "== hunts: late_ack at 1 in $one_in, acknowledged in $ack_ms ms, ${chaos_flags[*]}"
NELK_FAULT=late_ack NELK_LATE_ACK_ONE_IN=$one_in NELK_LATE_ACK_MS=$ack_ms hunt chaos-late "${chaos_flags[@]}" \
  --executable "$chaos_executable"

chaos_runs=${CHAOS_RUNS:-2000}
echo "== the correct tool for $chaos_runs runs, ${chaos_flags[*]}, and as many without"
scripts/soak.sh --runs "$chaos_runs" "${chaos_flags[@]}" --executable "$chaos_executable" --keep "$work/chaos" \
  >"$work/chaos.out" 2>/dev/null
scripts/soak.sh --runs "$chaos_runs" "${flags[@]}" --executable "$executable" --keep "$work/plain" >"$work/plain.out" 2>/dev/null
sed -n '/^runs failed/,/^run time/p' "$work/chaos.out"
read -r chaos_n chaos_s < <(span "$work/chaos")
read -r plain_n plain_s < <(span "$work/plain")
findings=$(sed -n 's/^runs failed: \([0-9]*\)$/\1/p' "$work/chaos.out")
past=$(sed -n "s/^perturbed past the check's limits: \\([0-9]*\\) (not failures)$/\\1/p" "$work/chaos.out")
echo "chaos_findings=${findings:-0} chaos_past_limits=${past:-0} of $chaos_n" \
  "chaos_runs_per_s=$(awk -v n="$chaos_n" -v s="$chaos_s" 'BEGIN { printf "%.1f", n / s }')" \
  "plain_runs_per_s=$(awk -v n="$plain_n" -v s="$plain_s" 'BEGIN { printf "%.1f", n / s }')"
