#!/usr/bin/env bash
# scripts/soak.sh must never sum up runs in which no test ran as passes, and
# must stop at once on arguments that are wrong (a results folder in use
# included). Each case gives the expected exit status, how many runs
# soak.sh starts, the stream to search (out or err), soak.sh's options
# after --executable and a --keep folder of the case's own, and lines the
# stream must contain. The wrapper counts the runs and narrows each one to
# no test, which the --list check before the runs cannot see.
# Usage: soak_args_test.sh EXECUTABLE [--windows]
set -u
executable=$1
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/wrapper" <<WRAPPER
#!/bin/sh
echo run >>"$work/runs"
exec "\$@" nomatch
WRAPPER
chmod +x "$work/wrapper"
mkdir "$work/full"
: >"$work/full/results.jsonl"

cases=(
  "2|0|err|--runs 3 -- nomatch|soak.sh: the arguments select no test; no run started"
  "2|0|err|--runs 3 -- --ignored|soak.sh: the arguments select no test; no run started"
  "2|0|err|--runs 3 -- --bogus|Unrecognized option: 'bogus'|soak.sh: the executable rejected the arguments (exit status 101); no run started"
  "1|2|out|--runs 2|runs passed: 0 of 2|runs failed: 2|     2  no result: no test ran"
  "0|0|out|--help|Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]"
  "2|0|err|--runs|soak.sh: --runs needs a value|Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]"
  "2|0|err|--runs 3 --keep $work/full|soak.sh: $work/full holds results already; name a new or empty folder"
  "2|0|err|--runs 3 --merge $work/full|soak.sh: --merge comes first and takes only folders of results"
)

failures=0
fail() { echo "soak_args_test: [$1] $2" >&2; failures=$((failures + 1)); }
case_number=0
for entry in "${cases[@]}"; do
  case_number=$((case_number + 1))
  IFS='|' read -r -a fields <<<"$entry"
  want_status=${fields[0]} want_runs=${fields[1]} stream=${fields[2]}
  read -r -a options <<<"${fields[3]}"
  name=${fields[3]}
  : >"$work/runs"
  # The platform flag goes before the case's options, which may end in "--".
  SOAK_WRAPPER="$work/wrapper" "$root/scripts/soak.sh" --parallel 1 --executable "$executable" \
    --keep "$work/kept-$case_number" "$@" \
    "${options[@]}" >"$work/out" 2>"$work/err"
  status=$?
  runs=$(wc -l <"$work/runs")
  [ "$status" -eq "$want_status" ] || fail "$name" "exit status $status, expected $want_status"
  [ "$runs" -eq "$want_runs" ] || fail "$name" "$runs runs, expected $want_runs"
  for line in "${fields[@]:4}"; do
    grep -qF -- "$line" "$work/$stream" || fail "$name" "missing in standard $stream: $line"
  done
  [ "$want_runs" -gt 0 ] || ! grep -q "runs passed" "$work/out" || fail "$name" "a table although nothing ran"
  ! grep -q "unbound variable" "$work/err" || fail "$name" "bash error: $(grep "unbound variable" "$work/err")"
  if [ "$failures" -gt 0 ]; then
    echo "--- standard output:"; cat "$work/out"
    echo "--- standard error:"; cat "$work/err"
    exit 1
  fi
done
# Without --executable, soak.sh builds through scripts/run.sh, which refuses
# a NELK_PATH that names no file before building anything.
NELK_PATH=/nonexistent/nelk "$root/scripts/soak.sh" --runs 1 "$@" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -qF "scripts/run.sh: NELK_PATH names no file: /nonexistent/nelk" "$work/err" || {
  echo "soak_args_test: [NELK_PATH] exit status $status: $(cat "$work/err")" >&2
  exit 1
}
echo "soak_args_test: ok"
