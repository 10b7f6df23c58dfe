#!/usr/bin/env bash
# What bounds scripts/soak.sh, with the stand-in (standin.sh, put in front
# of every run as SOAK_WRAPPER) in place of the check's runs.
# The limit of a run (SOAK_RUN_LIMIT, here 2 s): a run that hangs is ended
# at it, the check and its tools, and counts as "timed out" with its
# output kept, one that ignores SIGINT too (killed 10 s later).
# --max-fail alone runs until the failure it waits for, however many runs
# that takes (not the default 100, which on a large machine all start
# before the first can fail).
# An error once runs have started (here: their work folder removed under
# them) ends the runs in flight before the soak ends, with status 1.
# Open files (Linux: Wine itself fails under a low limit, and a wine server
# started there would keep it): a soft limit below what the runs at once
# need is raised to the hard one; a hard limit caps the runs at once, and
# the soak says so.
# Usage: soak_limits_test.sh EXECUTABLE [--windows]
. "$(dirname "$0")/standin_setup.sh"
executable=$1
shift
windows=false
[[ " $* " == *" --windows "* ]] && windows=true

# Runs soak.sh with the stand-in in front of every run; its output lands in
# $work/out and $work/err, its status in $status.
soak() {
  SOAK_WRAPPER="$standin" "$root/scripts/soak.sh" --executable "$executable" "$@" >"$work/out" 2>"$work/err"
  status=$?
  echo "--- soak.sh $*: status $status"; cat "$work/out" "$work/err"
}
masked() { sed -E 's/[0-9]+\.[0-9]{3} s/T s/g' "$1"; }
none_left() { [ -z "$(stand_ins_left)" ]; }

keep="$work/timed-out"
SOAK_RUN_LIMIT=2 STANDIN_PLAN="hang stubborn" soak --runs 2 --parallel 2 --keep "$keep" "$@"
[ "$status" -eq 1 ] || fail "runs past the limit: status $status, expected 1"
[ "$(masked "$work/out")" = "runs passed: 0 of 2
runs failed: 2
     2  timed out
        runs 1, 2
run time: median T s, 95th percentile T s, maximum T s
kept: $keep (results.jsonl, and run-N/stdout and run-N/stderr of each failed run)" ] || fail "unexpected table"
[ "$(jq -sc 'sort_by(.run) | map([.run, .class, .status, .report])' "$keep/results.jsonl")" = \
  '[[1,"timed out",130,"run-1"],[2,"timed out",137,"run-2"]]' ] || fail "results: $(cat "$keep/results.jsonl")"
for run in 1 2; do
  grep -qF '"event": "started"' "$keep/run-$run/stdout" || fail "run $run: its output was not kept"
  grep -qF "stand-in run $run" "$keep/run-$run/stderr" || fail "run $run: its standard error was not kept"
done
none_left || fail "a run past the limit was left running"

STANDIN_PLAN="$(printf 'pass %.0s' $(seq 150))fail" soak --max-fail 1 --parallel 1 --keep "$work/hunt" "$@"
[ "$status" -eq 1 ] || fail "--max-fail 1: status $status, expected 1"
[ "$(masked "$work/out" | head -n 5)" = "stopped after 1 failure
runs passed: 150 of 151
runs failed: 1
     1  stand-in failure
        run 151" ] || fail "--max-fail 1 did not run until its failure"
grep -qxF "soak: 100 runs done" "$work/err" || fail "--max-fail 1: no progress line at 100 runs"

mkdir "$work/tmp"
TMPDIR="$work/tmp" STANDIN_WRECK="$work/tmp/soak.*" STANDIN_PLAN="hang wreck" \
  soak --runs 4 --parallel 2 --keep "$work/wrecked" "$@"
[ "$status" -eq 1 ] || fail "an error with runs in flight: status $status, expected 1"
grep -qF "soak.sh: stopped by an error: [Errno 2] No such file or directory: " "$work/err" &&
  grep -qF "the runs in flight were ended, the results so far are in $work/wrecked" "$work/err" ||
  fail "an error with runs in flight: not said"
none_left || fail "an error left a run running"

if ! $windows; then
  for limits in "-n 64" "-S -n 64"; do
    (
      ulimit $limits || exit 99
      soak --runs 100 --parallel 100 --keep "$work/files${limits// /}"
      exit "$status"
    )
    status=$?
    [ "$status" -eq 0 ] || fail "ulimit $limits: status $status, expected 0"
    grep -qxF "runs passed: 100 of 100" "$work/out" || fail "ulimit $limits: not every run passed"
    if [ "$limits" = "-n 64" ]; then
      grep -qE "^soak.sh: 100 runs at once need more open files than the limit of 64 allows; [0-9]+ at once$" "$work/err" ||
        fail "ulimit $limits: the soak did not say it ran fewer at once"
    else
      ! grep -q "need more open files" "$work/err" || fail "ulimit $limits: the soft limit was not raised"
    fi
  done
fi
end_test
