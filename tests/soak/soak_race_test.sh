#!/usr/bin/env bash
# The reference tool's races, found by scripts/soak.sh over the real check.
# Whether one run fails depends on timing, so the bounds are wide: with every
# second acknowledgement slow, late_ack must fail in some runs and pass in
# others, each failure a double delivery; a hunt with --max-fail 1 must stop
# at its first failure and keep its report. The slow acknowledgement lasts
# 2 s here rather than 150 ms, so that hook-check, some 50 ms after send on
# an idle machine, still meets it on one so busy that a run takes five
# times as long. check_then_claim fails rarely on an
# idle machine: any failure must be a double delivery, never anything else.
# Usage: soak_race_test.sh EXECUTABLE [--windows]
. "$(dirname "$0")/../support/shell_test.sh"
executable=$1
shift
double="assertion \`left == right\` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"

# Runs soak.sh with the fault; its output lands in $work/out, its status in
# $status, its results in $work/$1.
soak() {
  local name=$1 fault=$2
  shift 2
  NELK_FAULT=$fault "$root/scripts/soak.sh" --executable "$executable" --keep "$work/$name" "$@" \
    >"$work/out" 2>"$work/err"
  status=$?
  echo "--- $name: NELK_FAULT=$fault soak.sh $*: status $status"; cat "$work/out"
}
# The classes of the runs that did not pass, one per line, sorted and unique.
failure_classes() {
  python3 -c '
import json, sys
print("\n".join(sorted({r["class"] for r in map(json.loads, open(sys.argv[1])) if r["class"] != "pass"})))' \
    "$work/$1/results.jsonl"
}
count() { python3 -c 'import json, sys; print(sum(1 for r in map(json.loads, open(sys.argv[1])) if (r["class"] == "pass") == (sys.argv[2] == "pass")))' "$work/$1/results.jsonl" "$2"; }

NELK_LATE_ACK_MS=2000 NELK_LATE_ACK_ONE_IN=2 soak late late_ack --runs 40 --parallel 2 "$@"
failed=$(count late failed)
[ "$status" -eq 1 ] || fail "late_ack: exit status $status, expected 1"
[ "$failed" -ge 2 ] && [ "$failed" -le 38 ] || fail "late_ack: $failed of 40 runs failed, expected 2 to 38"
[ "$(failure_classes late)" = "$double" ] || fail "late_ack: failures other than a double delivery: $(failure_classes late)"

NELK_LATE_ACK_MS=2000 NELK_LATE_ACK_ONE_IN=4 soak hunt late_ack --max-fail 1 --runs 200 --parallel 1 "$@"
[ "$status" -eq 1 ] || fail "hunt: exit status $status, expected 1"
[ "$(head -n 1 "$work/out")" = "stopped after 1 failure" ] || fail "hunt: the table does not say why it stopped"
[ "$(count hunt failed)" -eq 1 ] || fail "hunt: $(count hunt failed) failures, expected the one that ended it"
run=$(python3 -c 'import json, sys; print(next(r["run"] for r in map(json.loads, open(sys.argv[1])) if r["class"] != "pass"))' \
  "$work/hunt/results.jsonl")
[ "$(python3 -c 'import json, sys; print(max(r["run"] for r in map(json.loads, open(sys.argv[1]))))' "$work/hunt/results.jsonl")" -eq "$run" ] ||
  fail "hunt: runs went on after the failure of run $run"
grep -qF "stream_count=1 hook_count=1" "$work/hunt/run-$run/stdout" || fail "hunt: run $run kept no report of the failure"

soak claim check_then_claim --runs 20 --parallel 2 "$@"
[ "$status" -le 1 ] || fail "check_then_claim: exit status $status"
classes=$(failure_classes claim)
[ -z "$classes" ] || [ "$classes" = "$double" ] || fail "check_then_claim: failures other than a double delivery: $classes"
end_test
