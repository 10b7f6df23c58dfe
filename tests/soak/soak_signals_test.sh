#!/usr/bin/env bash
# Signals sent to scripts/soak.sh, with the stand-in for the check.
# Before the runs: SIGINT or SIGTERM while the --list check runs ends the
# soak by that signal, without a traceback, with the check told to end
# too, its work folder removed and its --keep folder given up.
# With runs in flight: only a run that the interrupt ended is
# "interrupted"; one that fails as the interrupt comes keeps its failure
# and its outputs. A signal ignored when the soak started stays ignored,
# while the runs can still be interrupted.
# Usage: soak_signals_test.sh
. "$(dirname "$0")/standin_setup.sh"

# Starts soak.sh in the background, in a process group of its own (job
# control, which also keeps SIGINT from being ignored there), with its
# output in $work/out and $work/err.
start_soak() {
  set -m
  "$root/scripts/soak.sh" --executable "$standin" "$@" >"$work/out" 2>"$work/err" &
  soak_pid=$!
  set +m
}
# Waits for it; its status lands in $status.
end_soak() {
  wait "$soak_pid"
  status=$?
  soak_pid=""
  echo "--- status $status"; cat "$work/out" "$work/err"
}

mkfifo "$work/list-hold" "$work/list-release"
exec 3<>"$work/list-hold" 5<>"$work/list-release"
for entry in INT:130 TERM:143; do
  signal=${entry%:*} want_status=${entry#*:}
  tmp="$work/tmp-$signal"
  mkdir "$tmp"
  rmdir "$work/list-held" 2>/dev/null
  TMPDIR="$tmp" start_soak --runs 2 --keep "$work/kept-$signal"
  read -r -t 60 -u 3 _ || fail "$signal: the --list check never started"
  kill "-$signal" "$soak_pid"
  end_soak
  [ "$status" -eq "$want_status" ] || fail "$signal during the --list check: status $status, expected $want_status"
  [ "$(cat "$work/err")" = "soak.sh: interrupted before the first run" ] || fail "$signal: unexpected standard error"
  [ ! -s "$work/out" ] || fail "$signal: a table although no run started"
  [ -z "$(stand_ins_left)" ] || fail "$signal: the --list check was left running"
  [ -z "$(ls -A "$tmp")" ] || fail "$signal: left in the temporary directory: $(ls -A "$tmp")"
  [ ! -e "$work/kept-$signal" ] || fail "$signal: the --keep folder was left claimed"
done

# Runs 1 and 2 hold; on the interrupt run 1 fails (its whole report,
# status 101), run 2 ends by it. Each says on a fifo when it holds.
mkfifo "$work/holding"
exec 6<>"$work/holding"
wait_for_holding() {
  local n
  for n in $(seq "$1"); do read -r -t 60 -u 6 _ || return 1; done
}
failure="stand-in failure"
for entry in INT:130 TERM:143; do
  signal=${entry%:*} want_status=${entry#*:} keep="$work/runs-$signal"
  STANDIN_PLAN="fail-on-interrupt hang" start_soak --runs 4 --parallel 2 --keep "$keep"
  wait_for_holding 2 || fail "$signal: runs 1 and 2 never held"
  kill "-$signal" "$soak_pid"
  end_soak
  [ "$status" -eq "$want_status" ] || fail "$signal with runs in flight: status $status, expected $want_status"
  [ "$(sed -E 's/[0-9]+\.[0-9]{3} s/T s/g' "$work/out")" = "runs passed: 0 of 1
runs failed: 1
     1  $failure
        run 1
runs stopped by the interrupt: 1 (not counted)
run time: median T s, 95th percentile T s, maximum T s
kept: $keep (results.jsonl, and run-N/stdout and run-N/stderr of each failed run)" ] || fail "$signal: unexpected table"
  [ "$(cat "$work/err")" = "soak.sh: interrupted; 1 of 4 runs finished, the table counts those" ] ||
    fail "$signal: unexpected standard error"
  [ "$(jq -sc 'sort_by(.run) | map([.run, .class, .status, .report])' "$keep/results.jsonl")" = \
    "[[1,\"$failure\",101,\"run-1\"],[2,\"interrupted\",130,null]]" ] || fail "$signal: results $(cat "$keep/results.jsonl")"
  grep -qF "\"message\": \"$failure\"" "$keep/run-1/stdout" || fail "$signal: run 1's report was not kept"
done

# SIGINT ignored as the soak starts (a background command of a script):
# the soak goes on, and the SIGTERM after it ends the soak and its run.
keep="$work/ignored"
( trap '' INT; STANDIN_PLAN=hang exec "$root/scripts/soak.sh" --executable "$standin" --runs 1 --keep "$keep" \
    >"$work/out" 2>"$work/err" ) &
soak_pid=$!
wait_for_holding 1 || fail "ignored SIGINT: run 1 never held"
kill -INT "$soak_pid"
kill -TERM "$soak_pid"
end_soak
[ "$status" -eq 143 ] || fail "SIGINT, ignored at the start, then SIGTERM: status $status, expected 143"
[ "$(jq -c '[.class, .status]' "$keep/results.jsonl")" = '["interrupted",130]' ] ||
  fail "ignored SIGINT: the run was not interrupted: $(cat "$keep/results.jsonl")"
end_test
