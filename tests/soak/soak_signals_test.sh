#!/usr/bin/env bash
# Signals sent to scripts/soak.sh, with the stand-in for the check.
# Before the runs: SIGINT or SIGTERM while the --list check runs ends the
# soak by that signal, without a traceback, with the check told to end
# too, its work folder removed and its --keep folder given up.
# Usage: soak_signals_test.sh
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
standin="$root/tests/soak/standin.sh"
work=$(mktemp -d)
soak_pid=""
cleanup() {
  [ -z "$soak_pid" ] || { kill -KILL "$soak_pid" 2>/dev/null; wait "$soak_pid"; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "soak_signals_test: $1" >&2; exit 1; }
export STANDIN_DIR="$work"
mkfifo "$work/never"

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
alive() { kill -0 "$1" 2>/dev/null; }

mkfifo "$work/list-hold" "$work/list-release"
exec 3<>"$work/list-hold" 5<>"$work/list-release"
for entry in INT:130 TERM:143; do
  signal=${entry%:*} want_status=${entry#*:}
  tmp="$work/tmp-$signal"
  mkdir "$tmp"
  rmdir "$work/list-held" 2>/dev/null
  TMPDIR="$tmp" start_soak --runs 2 --keep "$work/kept-$signal"
  read -r -t 60 -u 3 list_pid || fail "$signal: the --list check never started"
  kill "-$signal" "$soak_pid"
  end_soak
  [ "$status" -eq "$want_status" ] || fail "$signal during the --list check: status $status, expected $want_status"
  [ "$(cat "$work/err")" = "soak.sh: interrupted before the first run" ] || fail "$signal: unexpected standard error"
  [ ! -s "$work/out" ] || fail "$signal: a table although no run started"
  ! alive "$list_pid" || fail "$signal: the --list check was left running"
  [ -z "$(ls -A "$tmp")" ] || fail "$signal: left in the temporary directory: $(ls -A "$tmp")"
  [ ! -e "$work/kept-$signal" ] || fail "$signal: the --keep folder was left claimed"
done
echo "soak_signals_test: ok"
