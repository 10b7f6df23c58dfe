#!/usr/bin/env bash
# scripts/soak.sh interrupted while runs of the real check are in flight:
# no further run may start, the table must count the runs that finished and
# set apart the two it stopped, the status must tell the signal, and no
# sandbox home or process of the check may be left. Runs 1 (a failure) and
# 2 end at once; runs 3 and 4 say on a fifo that they are starting and hold
# for seconds with the tool's ignore_stop fault. The signal is sent once
# both have their listener up, so it lands while each has a sandbox home.
# Linux only: the signal goes to soak.sh itself.
# Usage: soak_interrupt_test.sh EXECUTABLE
. "$(dirname "$0")/../support/shell_test.sh"
executable=$1
soak_pid=""
cleanup() {
  [ -z "$soak_pid" ] || { kill -TERM "$soak_pid" 2>/dev/null; wait "$soak_pid"; }
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/starting"
cat >"$work/wrapper" <<WRAPPER
#!/bin/sh
echo "\$SOAK_RUN" >>"$work/started"
case \$SOAK_RUN in
  1) NELK_FAULT=both; export NELK_FAULT ;;
  2) ;;
  *) NELK_FAULT=ignore_stop; export NELK_FAULT; echo "\$SOAK_RUN" >"$work/starting" ;;
esac
exec "\$@"
WRAPPER
chmod +x "$work/wrapper"

# Polls (bounded) until the temporary directory holds n listeners.
wait_for_listeners() {
  local n=$1 tries
  for tries in $(seq 600); do
    [ "$(compgen -G "$tmp/stream_hook_race-*/.qev/nelkery/*" | wc -l)" -eq "$n" ] && return 0
    sleep 0.1
  done
  return 1
}

failure="assertion \`left == right\` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"
for entry in INT:130 TERM:143; do
  signal=${entry%:*} want_status=${entry#*:}
  tmp="$work/tmp-$signal" keep="$work/kept-$signal"
  mkdir "$tmp"
  : >"$work/started"
  # The fifo is held open here, so the wrappers' writes never block.
  exec 3<>"$work/starting"
  # Job control gives soak.sh a process group of its own, and keeps SIGINT
  # from being ignored in it as in other background commands.
  set -m
  TMPDIR="$tmp" SOAK_WRAPPER="$work/wrapper" "$root/scripts/soak.sh" --runs 20 --parallel 2 \
    --keep "$keep" --executable "$executable" >"$work/out" 2>"$work/err" &
  soak_pid=$!
  set +m
  read -r -t 120 -u 3 first && read -r -t 120 -u 3 second || fail "$signal: runs 3 and 4 never started"
  wait_for_listeners 2 || fail "$signal: the listeners of runs $first and $second never came up"
  kill "-$signal" "$soak_pid"
  wait "$soak_pid"
  status=$?
  soak_pid=""
  exec 3<&-
  echo "--- SIG$signal: status $status"; cat "$work/out" "$work/err"

  [ "$status" -eq "$want_status" ] || fail "$signal: exit status $status, expected $want_status"
  table=$(sed -E 's/[0-9]+\.[0-9]{3} s/T s/g' "$work/out")
  [ "$table" = "runs passed: 1 of 2
runs failed: 1
     1  $failure
        run 1
runs stopped by the interrupt: 2 (not counted)
run time: median T s, 95th percentile T s, maximum T s
kept: $keep (results.jsonl, and run-N/stdout and run-N/stderr of each failed run)" ] || fail "$signal: unexpected table"
  [ "$(cat "$work/err")" = "soak: 2 of 20 runs done
soak.sh: interrupted; 2 of 20 runs finished, the table counts those" ] || fail "$signal: unexpected standard error"
  [ "$(sort -n "$work/started" | tr '\n' ' ')" = "1 2 3 4 " ] || fail "$signal: runs started: $(tr '\n' ' ' <"$work/started")"
  [ "$(jq -sc 'map(select(.class == "interrupted") | [.run, .report]) | sort' "$keep/results.jsonl")" = "[[3,null],[4,null]]" ] ||
    fail "$signal: runs 3 and 4 not recorded as interrupted: $(cat "$keep/results.jsonl")"
  [ "$(ls "$keep" | tr '\n' ' ')" = "results.jsonl run-1 runs.svg " ] || fail "$signal: kept $(ls "$keep")"
  [ -z "$(ls -A "$tmp")" ] || fail "$signal: left in the temporary directory: $(ls -A "$tmp")"
  # A process whose environment points the tool at a home in $tmp is one
  # the check started.
  left=$(grep -lsF "QEV_HOME=$tmp/" /proc/[0-9]*/environ)
  [ -z "$left" ] || fail "$signal: processes of the check left: $left"
done
end_test
