#!/usr/bin/env bash
# scripts/wine/run.sh, which runs every Windows program under test:
# - a program that Wine cannot start (a library it needs is missing) passes
#   its failure status on, and standard error says why, naming the library.
#   With Wine's error messages off such a run ends with a status and not a
#   word, and cannot be told from the program's own failure;
# - a program runs with the kernel's address-space randomization off, as
#   its own Unix process says of itself: that keeps the loader's heap clear
#   of the fixed address of Wine's shared user data (with it on, about one
#   start in several thousand ended at once with status 1 that way).
# Usage: wine_runner_test.sh PROGRAM_NEEDING_A_MISSING_LIBRARY PLATFORM_PROBE
. "$(dirname "$0")/../support/shell_test.sh"
program=$1
probe=$2
# The runner's own setting is under test, not the caller's.
unset WINEDEBUG

"$root/scripts/wine/run.sh" "$program" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -ne 0 ] || fail_later "the program that cannot start ended with status 0"
[ ! -s "$work/out" ] || fail_later "standard output not empty: $(cat "$work/out")"
grep -q 'absent_library\.dll' "$work/err" ||
  fail_later "standard error does not name the missing library: '$(cat "$work/err")'"

# The kernel's ADDR_NO_RANDOMIZE flag, 0x0040000, in the personality of the
# Unix process behind a running Windows program. The program (the platform
# probe's gate) says "started" and runs until its standard input ends.
mkfifo "$work/gate" "$work/started"
"$root/scripts/wine/run.sh" "$probe" gate <"$work/gate" >"$work/started" 2>"$work/err" &
runner=$!
exec 3>"$work/gate" 4<"$work/started"
read -r -n 7 word <&4
if [ "$word" != started ]; then
  fail_later "the probe did not start: '$word' $(cat "$work/err")"
else
  # The probe's Wine process is a child of the runner's shell, beside its
  # relay.
  . "$root/scripts/wine/env.sh"
  personality=""
  for pid in $(pgrep -P "$runner"); do
    [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$wine_loader")" ] &&
      personality=$(cat "/proc/$pid/personality")
  done
  if [[ ! "$personality" =~ ^[0-9a-f]{8}$ ]]; then
    fail_later "no Wine process of the probe found (personality '$personality')"
  elif (( (0x$personality & 0x0040000) == 0 )); then
    fail_later "a Windows program runs with address-space randomization on (personality $personality)"
  fi
fi
exec 3>&-
wait "$runner" || fail_later "the probe ended with status $?: $(cat "$work/err")"
exec 4<&-

end_test
