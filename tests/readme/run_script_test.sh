#!/usr/bin/env bash
# scripts/run.sh against a build that is up to date (RUN_BUILD_DIR): it
# builds nothing and says nothing but what the executable prints, runs the
# executable from the caller's directory, passes its exit status on, and
# refuses a NELK_PATH it cannot use before doing anything else.
# Usage: run_script_test.sh BUILD_DIR [--windows]
. "$(dirname "$0")/../support/shell_test.sh"
build_dir=$1
shift
cd "$work" || exit 1
export RUN_BUILD_DIR="$build_dir"
unset NELK_PATH NELK_FAULT
# A relative log file lands in the caller's directory.
log=run_script_test_$$.log
# Under Wine a failed run whose wine server changed meanwhile says so on
# standard error (scripts/wine/run.sh), which the check below shows.
"$root/scripts/run.sh" "$@" --list --logfile "$log" >out.txt 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail_later "--list exited with $status"
[ ! -s err.txt ] || fail_later "standard error not empty with nothing to build: $(cat err.txt)"
printf 'warning: `--logfile` is deprecatedstream_and_hook_check_deliver_exactly_once: test\n\n1 test, 0 benchmarks\n' >expected.txt
cmp -s out.txt expected.txt || fail_later "unexpected listing: $(cat out.txt)"
[ "$(cat "$log" 2>/dev/null)" = "test stream_and_hook_check_deliver_exactly_once" ] ||
  fail_later "no log file $log in the caller's directory"
[ ! -e "$root/$log" ] || { rm -f "$root/$log"; fail_later "the log file was written in the repository root"; }

# The executable's status is the script's.
"$root/scripts/run.sh" "$@" --no-such-option >/dev/null 2>err.txt
status=$?
[ "$status" -eq 101 ] || fail_later "an unknown option gave status $status, expected 101"
grep -qxF "error: Unrecognized option: 'no-such-option'" err.txt || fail_later "unexpected error: $(cat err.txt)"

# Paths run.sh cannot build against: status 2 and one line saying why.
while IFS='|' read -r value message; do
  NELK_PATH=$value "$root/scripts/run.sh" "$@" --list >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail_later "NELK_PATH=$value gave status $status, expected 2"
  [ "$(cat err.txt)" = "scripts/run.sh: $message" ] || fail_later "NELK_PATH=$value: unexpected error: $(cat err.txt)"
  [ ! -s out.txt ] || fail_later "NELK_PATH=$value ran the executable"
done <<'CASES'
nelk|NELK_PATH must be an absolute path: nelk
/no/such/nelk|NELK_PATH names no file: /no/such/nelk
/bin/sh|NELK_PATH and RUN_BUILD_DIR cannot be used together
CASES

# Under Wine, the server that run.sh ends after its run may be serving
# other programs too (the other tests of a CTest run): run.sh neither waits
# for them nor ends their Wine session (the server and Wine's services).
# The other program here runs until its standard input ends; its first word
# says it has started, and so that the session is up.
if [ "${1:-}" = --windows ]; then
  mkfifo gate started
  "$root/scripts/wine/run.sh" "$build_dir/bin/platform_probe.exe" gate <gate >started 2>other.err &
  other=$!
  exec 3>gate 4<started
  read -r -n 7 word <&4
  [ "$word" = started ] || fail_later "the other program did not start: '$word' $(cat other.err)"
  services=$(pgrep -x services.exe | head -n 1)
  "$root/scripts/run.sh" "$@" --list >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail_later "--list beside another Wine program exited with $status: $(cat err.txt)"
  case "$(ps -o stat= -p "${services:-0}" 2>/dev/null)" in
    "" | Z*) fail_later "run.sh ended the Wine session of another program (services.exe ${services:-not found})" ;;
  esac
  exec 3>&-
  wait "$other"
  status=$?
  exec 4<&-
  [ "$status" -eq 0 ] || fail_later "the other Wine program ended with status $status: $(cat other.err)"
fi

end_test
