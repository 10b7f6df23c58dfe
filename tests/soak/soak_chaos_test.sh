#!/usr/bin/env bash
# scripts/soak.sh --chaos against chaos builds of the check (the bundled
# nelk, and a tool given as a shell script). Whether one run fails depends
# on timing, so the bounds are on counts: with a fixed seed, check_then_claim
# is found within 300 runs, and only as a double delivery; a replay of the
# run that found it finds it again; the correct tool has no finding in 100
# runs, nor when its listener's opens are slowed, as they were when the
# tool published its session before it could take a message; a listener
# slowed through a shell script's child is perturbed too; --seed draws the
# same perturbations twice. And what is refused, with status 2 and one
# line: no injector, --windows, and a check that does not run its tool
# through the chaos wrapper.
# Usage: soak_chaos_test.sh CHAOS_CHECK CHAOS_SCRIPT_CHECK PLAIN_CHECK NELK
set -u
chaos_check=$1
script_check=$2
plain_check=$3
export CHAOS_SCRIPT_NELK=$4
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "soak_chaos_test: $1" >&2; exit 1; }
double="assertion \`left == right\` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"

# Runs soak.sh; its output lands in $work/out and $work/err, its status in
# $status.
soak() {
  "$root/scripts/soak.sh" "$@" >"$work/out" 2>"$work/err"
  status=$?
  echo "--- soak.sh $*: status $status"; cat "$work/out"
}
# A folder's findings (runs that failed and that no perturbation explains),
# one class a line, sorted and unique; and their number.
results() {
  PYTHONPATH="$root/scripts" python3 - "$work/$1/results.jsonl" "$2" <<'PY'
import sys
from soak_runner.record import read_runs
from soak_runner.table import failed
runs = read_runs(open(sys.argv[1], encoding="utf-8"))
found = [r for r in runs if failed(r)]
if sys.argv[2] == "classes":
    print("\n".join(sorted({r.cls for r in found})))
elif sys.argv[2] == "count":
    print(len(found))
elif sys.argv[2] == "first":
    print(found[0].run if found else "")
elif sys.argv[2] == "perturbations":
    for r in sorted(runs, key=lambda r: r.run):
        print(r.run, {k: v for k, v in r.chaos.items() if k != "delayed"})
PY
}

# Refused before anything runs: one line on standard error, nothing on
# standard output.
refused() {
  local want=$1
  shift
  soak "$@"
  [ "$status" -eq 2 ] || fail "$*: exit status $status, expected 2"
  [ ! -s "$work/out" ] || fail "$*: printed on standard output"
  [ "$(cat "$work/err")" = "$want" ] || fail "$*: said
$(cat "$work/err")
expected
$want"
}
SOAK_INJECTOR="$work/no-such-strace" refused \
  "soak.sh: --chaos needs strace: SOAK_INJECTOR=$work/no-such-strace names no program" \
  --chaos --runs 1 --executable "$chaos_check"
refused "soak.sh: --chaos is for the Linux build: under Wine the wine server makes a Windows tool's file calls, out of the injector's reach (see the README's \"When repetition is not enough\")" \
  --chaos --windows --runs 1
refused "soak.sh: $plain_check does not run its tool through the chaos wrapper, so --chaos would perturb nothing; without --executable, --chaos builds a check that does" \
  --chaos --runs 1 --executable "$plain_check"

# The same seed, the same perturbations, run by run.
soak --chaos --seed 7 --runs 12 --parallel 6 --executable "$chaos_check" --keep "$work/seed-1"
[ "$(head -n 1 "$work/out")" = "chaos seed: 7" ] || fail "--seed 7: the table does not name the seed"
soak --chaos --seed 7 --runs 12 --parallel 6 --executable "$chaos_check" --keep "$work/seed-2"
first=$(results seed-1 perturbations)
[ "$(wc -l <<<"$first")" -eq 12 ] || fail "--seed 7: $(wc -l <<<"$first") runs recorded a perturbation, expected 12"
[ "$first" = "$(results seed-2 perturbations)" ] || fail "--seed 7 drew other perturbations the second time:
$first
and
$(results seed-2 perturbations)"

# A hunt that must find the race, and find nothing else.
NELK_FAULT=check_then_claim soak --chaos --seed 11 --max-fail 1 --runs 300 --parallel 6 --executable "$chaos_check" \
  --keep "$work/hunt"
[ "$status" -eq 1 ] || fail "check_then_claim: exit status $status, expected 1"
[ "$(results hunt count)" -ge 1 ] || fail "check_then_claim: not found in 300 runs"
[ "$(results hunt classes)" = "$double" ] || fail "check_then_claim: findings other than a double delivery: $(results hunt classes)"
found=$(results hunt first)

# Its perturbation, replayed.
NELK_FAULT=check_then_claim soak --replay "$work/hunt/run-$found" --runs 5 --parallel 5 --executable "$chaos_check" \
  --keep "$work/replay"
reproduced=$(tail -n 1 "$work/out")
[[ "$reproduced" =~ ^reproduced\ ([0-9]+)\ of\ 5$ ]] || fail "replay: the last line is '$reproduced'"
[ "${BASH_REMATCH[1]}" -ge 1 ] || fail "replay of run $found: $reproduced"

# The correct tool: runs perturbed past the check's limits, perhaps, but no
# finding.
soak --chaos --seed 3 --runs 100 --parallel 6 --executable "$chaos_check" --keep "$work/correct"
[ "$status" -eq 0 ] || fail "the correct tool: exit status $status, expected 0"
[ "$(results correct count)" -eq 0 ] || fail "the correct tool: findings $(results correct classes)"

# Runs of a given perturbation, written as a kept run would be: replay.
kept_run() {
  mkdir -p "$work/$1"
  printf '{"run":1,"class":"%s","status":101,"time_ms":900,"report":"run-1","host":"vm","start_ms":0,"chaos":%s}\n' \
    "$2" "$3" >"$work/$1/results.jsonl"
}
# The listener's opens slowed from its 4th (its first file of its own
# after the loader's two and the first of the two it writes), longer than
# the check's pause: before, the session was published first and the
# listener's record after, so that send found no live listener and refused
# the message.
kept_run opens "pass" '{"seed":1,"command":"listen","calls":"open","from_call":4,"delay_ms":700,"delayed":{}}'
soak --replay "$work/opens/run-1" --runs 6 --parallel 6 --executable "$chaos_check" --keep "$work/opens-replayed"
[ "$status" -eq 0 ] || fail "the listener's opens slowed: exit status $status, expected 0"
[ "$(results opens-replayed count)" -eq 0 ] || fail "the listener's opens slowed: findings $(results opens-replayed classes)"

# A shell script whose child is nelk: the listener's removal of a message
# it printed is slowed, in the child.
kept_run script "$double" \
  '{"seed":1,"command":"listen","calls":"remove/rename","from_call":3,"delay_ms":200,"delayed":{}}'
NELK_FAULT=check_then_claim soak --replay "$work/script/run-1" --runs 4 --parallel 4 --executable "$script_check" \
  --keep "$work/script-replayed"
reproduced=$(tail -n 1 "$work/out")
[[ "$reproduced" =~ ^reproduced\ ([0-9]+)\ of\ 4$ ]] || fail "script: the last line is '$reproduced'"
[ "${BASH_REMATCH[1]}" -ge 2 ] || fail "a tool given as a shell script: $reproduced"
echo "soak_chaos_test: ok"
