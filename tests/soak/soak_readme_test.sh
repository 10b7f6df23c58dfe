#!/usr/bin/env bash
# The README's example of reading the soak table, run as written there (from
# another directory, against this build's executable): the merged table must
# be the one the README shows but for the times and the machine's name, and
# the command that shows a failed run's report must show its counts.
# Usage: soak_readme_test.sh EXECUTABLE
. "$(dirname "$0")/../support/shell_test.sh"
executable=$1
readme="$root/README.md"
cd "$work" || exit 1
unset NELK_FAULT NELK_PATH RUN_BUILD_DIR

# Runs a command line of the README (an indented code line, given here in
# full so that it is checked to be there), with this build named after the
# script's options. Two runs at once, not the default's many: the sanitizer
# builds take several times the processor time of a release build, and
# many of them at once would run past the check's own limits.
run_readme_command() {
  local line=$1
  grep -qxF "    $line" "$readme" || fail "README.md has no command line: $line"
  line=${line/scripts\/soak.sh/\"\$root/scripts/soak.sh\"}
  [[ $line == *--keep* ]] && line+=' --executable "$executable" --parallel 2'
  root=$root executable=$executable bash -c "$line" >stdout.txt 2>stderr.txt
}
masked() { sed -E -e 's/[0-9]+\.[0-9]{3} s/T s/g' -e 's/ runs on .*/ runs on HOST/'; }

run_readme_command "scripts/soak.sh --runs 40 --keep soak-a" || fail "soak-a: status $?: $(cat stdout.txt stderr.txt)"
run_readme_command "NELK_FAULT=both scripts/soak.sh --runs 4 --keep soak-b"
status=$?
[ "$status" -eq 1 ] || fail "soak-b: status $status, expected 1: $(cat stdout.txt stderr.txt)"
run_readme_command "scripts/soak.sh --merge soak-a soak-b"
status=$?
[ "$status" -eq 1 ] || fail "--merge: status $status, expected 1: $(cat stdout.txt stderr.txt)"
# The indented block after the line that announces it, without its indent.
expected=$(awk '
  /^The last command prints/ { state = 1; next }
  state == 1 && /^    / { print substr($0, 5); state = 2; next }
  state == 2 { if (/^    /) print substr($0, 5); else exit }' "$readme")
[ -n "$expected" ] || fail "README.md shows no table after \"The last command prints\""
diff <(masked <<<"$expected") <(masked <stdout.txt) >&2 || fail "the merged table differs from the README's (- README, + run)"

run_readme_command "jq -r 'select(.type == \"test\" and .event == \"failed\") | .stdout' soak-b/run-1/stdout" ||
  fail "the report command failed: $(cat stderr.txt)"
grep -qxF "  left: 2" stdout.txt && grep -qxF " right: 1" stdout.txt || fail "the report shows no counts: $(cat stdout.txt)"
end_test
