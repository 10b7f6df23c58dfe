#!/usr/bin/env bash
# A stand-in for stream_hook_race in the soak runner's tests: given as
# --executable, or as SOAK_WRAPPER (the command after it is then ignored),
# it prints a JSON report as the check does, at once, or holds until it is
# ended, as each run's mode says; so that what the runner does with
# processes, signals and descriptors shows without the real check's
# timing.
#
# STANDIN_DIR (required): a folder of the test's own. Each run appends
#   "RUN PID" to STANDIN_DIR/pids. Fifos there, when the test made them:
#   holding: a run that holds writes "RUN PID" to it first;
#   list-hold, list-release: the first --list writes its pid to list-hold
#   and holds until a line comes on list-release.
# STANDIN_PLAN: the modes of runs 1, 2, ... ("fail hang pass"); the last
#   goes for every later run. Modes:
#   pass, fail (status 101, one failure), none (no test ran);
#   wreck: removes what STANDIN_WRECK names (a glob), then passes;
#   hang: holds until a signal ends it;
#   stubborn: holds, ignoring SIGINT, until killed;
#   fail-on-interrupt: holds; SIGINT makes it fail as a check that had
#     failed just then would (its whole report, status 101).
set -u
dir=${STANDIN_DIR:?}
test_name=stream_and_hook_check_deliver_exactly_once

# Blocks until a line comes on the fifo (never, for one nobody writes).
hold() {
  exec 4<>"$1"
  read -r -u 4 _
}

event() { echo "{ \"type\": \"$1\", $2 }"; }
report_failure() {
  event test "\"name\": \"$test_name\", \"event\": \"failed\", \"message\": \"stand-in failure\""
  event suite '"event": "failed", "passed": 0, "failed": 1, "ignored": 0'
}

if [[ " $* " == *" --list "* ]]; then
  if [ -p "$dir/list-hold" ] && mkdir "$dir/list-held" 2>/dev/null; then
    echo "$$" >"$dir/list-hold"
    hold "$dir/list-release"
  fi
  event suite '"event": "discovery"'
  event suite '"event": "completed", "tests": 1, "benchmarks": 0, "total": 1, "ignored": 0'
  exit 0
fi

run=${SOAK_RUN:?}
read -r -a plan <<<"${STANDIN_PLAN:-pass}"
at=$((run - 1))
[ "$at" -lt "${#plan[@]}" ] || at=$((${#plan[@]} - 1))
mode=${plan[$at]}
echo "$run $$" >>"$dir/pids"
echo "stand-in run $run: $mode" >&2
event suite '"event": "started", "test_count": 1'
event test "\"event\": \"started\", \"name\": \"$test_name\""
case $mode in
  pass)
    event test "\"name\": \"$test_name\", \"event\": \"ok\""
    event suite '"event": "ok", "passed": 1, "failed": 0, "ignored": 0'
    exit 0 ;;
  fail) report_failure; exit 101 ;;
  wreck)
    # shellcheck disable=SC2086 # a glob
    rm -rf ${STANDIN_WRECK:?}
    event suite '"event": "ok", "passed": 1, "failed": 0, "ignored": 0'
    exit 0 ;;
  none) event suite '"event": "ok", "passed": 0, "failed": 0, "ignored": 0'; exit 0 ;;
  hang | stubborn | fail-on-interrupt)
    [ "$mode" != stubborn ] || trap '' INT
    [ "$mode" != fail-on-interrupt ] || trap 'report_failure; exit 101' INT
    [ ! -p "$dir/holding" ] || echo "$run $$" >"$dir/holding"
    [ -p "$dir/never" ] || mkfifo "$dir/never" 2>/dev/null
    hold "$dir/never"
    exit 0 ;;
esac
echo "stand-in: unknown mode $mode" >&2
exit 2
