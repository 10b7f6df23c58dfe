#!/usr/bin/env bash
# scripts/soak.sh must never sum up runs in which no test ran as passes,
# must stop at once on arguments that are wrong (a results folder in use and
# numbers that are not plain decimals included), and must stop starting
# runs at the limits it is given (--max-fail, --duration), saying which.
# Each case gives the expected exit status, how many runs soak.sh starts (+
# for at least one), the stream to search (out or err), soak.sh's options
# after --executable and a --keep folder of the case's own, and lines the
# stream must contain. The wrapper counts the runs and narrows each one to
# no test, which the --list check before the runs cannot see.
# Usage: soak_args_test.sh EXECUTABLE [--windows]
. "$(dirname "$0")/../support/shell_test.sh"
executable=$1
shift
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
  # Numbers are decimal whatever their leading zeros, and nothing else.
  "1|8|out|--runs 08|runs passed: 0 of 8"
  "2|0|err|--runs 1e3|soak.sh: --runs takes a whole number, not '1e3'"
  "2|0|err|--runs -1|soak.sh: --runs takes a whole number, not '-1'"
  "2|0|err|--parallel 0|soak.sh: --parallel must be at least 1"
  "2|0|err|--max-fail 0x10|soak.sh: --max-fail takes a whole number, not '0x10'"
  "2|0|err|--duration 10|soak.sh: --duration takes a whole number and s, m or h (90s, 10m, 2h), not '10'"
  "2|0|err|--duration 0s|soak.sh: --duration takes a whole number and s, m or h (90s, 10m, 2h), not '0s'"
  # The hunt ends at the K-th failure, and says so; the runs reached
  # first end it without a word.
  "1|1|out|--runs 5 --max-fail 1|stopped after 1 failure|runs passed: 0 of 1"
  "1|2|out|--runs 5 --max-fail 2|stopped after 2 failures|runs passed: 0 of 2"
  "1|2|out|--runs 2 --max-fail 2|runs passed: 0 of 2"
  "1|2|out|--runs 2 --duration 1h|runs passed: 0 of 2"
  # A time limit too far off for a wait of the system to hold.
  "1|2|out|--runs 2 --duration 3000000h|runs passed: 0 of 2"
  "1|+|out|--duration 1s|stopped after 1s|runs failed:"
)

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
  [ "$status" -eq "$want_status" ] || fail_later "[$name] exit status $status, expected $want_status"
  if [ "$want_runs" = + ]; then
    [ "$runs" -ge 1 ] || fail_later "[$name] no run, expected some"
  else
    [ "$runs" -eq "$want_runs" ] || fail_later "[$name] $runs runs, expected $want_runs"
  fi
  # Only the runs that a limit ended say so.
  case "${fields[*]:4}" in
    *"stopped after"*) ;;
    *) ! grep -q "^stopped after" "$work/out" || fail_later "[$name] a stop line although no limit ended it" ;;
  esac
  for line in "${fields[@]:4}"; do
    grep -qF -- "$line" "$work/$stream" || fail_later "[$name] missing in standard $stream: $line"
  done
  [ "$want_runs" != 0 ] || ! grep -q "runs passed" "$work/out" || fail_later "[$name] a table although nothing ran"
  ! grep -q "unbound variable" "$work/err" || fail_later "[$name] bash error: $(grep "unbound variable" "$work/err")"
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
  fail "[NELK_PATH] exit status $status: $(cat "$work/err")"
}
end_test
