#!/usr/bin/env bash
# The README's commands for a failing run, its backtrace and a CI report,
# run as they are written there but from another directory, through
# scripts/run.sh against this build (RUN_BUILD_DIR). The failure report must
# be the one the README shows, but for the values that differ from run to
# run, and so must the backtrace; the CI report must land in the caller's
# directory as a valid JUnit document.
# Usage: readme_commands_test.sh BUILD_DIR [--windows]
. "$(dirname "$0")/../support/shell_test.sh"
build_dir=$1
shift
readme="$root/README.md"
cd "$work" || exit 1
export RUN_BUILD_DIR="$build_dir"
unset NELK_PATH NELK_FAULT ALLOW_UNSTABLE_OPTIONS

# Runs a command line of the README (an indented code line, given here in
# full so that it is checked to be there) with the script at its absolute
# path and the test's flags (--windows) after it.
run_readme_command() {
  local line=$1
  shift
  grep -qxF "    $line" "$readme" || { fail_later "README.md has no command line: $line"; return 1; }
  local script='"$root/scripts/run.sh"'
  [ $# -eq 0 ] || script+=" $*"
  root=$root bash -c "${line/scripts\/run.sh/$script}" >stdout.txt 2>stderr.txt
}

# The indented block that follows the paragraph after a command line,
# without the four spaces.
readme_output_block() {
  awk -v command="    $1" '
    state == 0 { if ($0 == command) state = 1; next }
    state == 1 { if ($0 !~ /^    / && $0 != "") state = 2; next }
    state == 2 { if ($0 ~ /^    /) { state = 3; print substr($0, 5) } next }
    state == 3 {
      if ($0 == "") { blank = blank "\n"; next }
      if ($0 !~ /^    /) exit
      printf "%s", blank; blank = ""; print substr($0, 5)
    }' "$readme"
}

# What differs from run to run: the thread id, the token's process id and
# clock reading, the time; and the build's place, before the check's source.
mask() {
  sed -E -e '/panicked at /{s#\\#/#g; s#\([0-9]+\) panicked at .*(check/tests/)#(<thread>) panicked at \1#}' \
         -e 's/RACE_TOKEN_body_[0-9]+_[0-9]+/RACE_TOKEN_body_<pid>_<nanos>/g' \
         -e 's/finished in [0-9.]+s$/finished in <time>s/'
}

fail_command="NELK_FAULT=both scripts/run.sh"
if run_readme_command "$fail_command" "$@"; then
  status=0
else
  status=$?
fi
[ "$status" -eq 101 ] || fail_later "$fail_command exited with $status, expected 101"
[ ! -s stderr.txt ] || fail_later "$fail_command wrote to standard error: $(cat stderr.txt)"
[ "$(head -n 1 stdout.txt)" = "" ] && [ "$(tail -n 1 stdout.txt)" = "" ] ||
  fail_later "the output does not start and end with an empty line"
sed '1d;$d' stdout.txt | mask >actual.txt
readme_output_block "$fail_command" | mask >expected.txt
[ -s expected.txt ] || fail_later "README.md shows no output after: $fail_command"
diff expected.txt actual.txt >&2 || fail_later "the failure report differs from the README's (- README, + run)"

# The stack of the same failure: frame by frame as the README shows it,
# each with the file and line of its call.
backtrace_command="NELK_FAULT=both BACKTRACE=1 scripts/run.sh"
run_readme_command "$backtrace_command" "$@"
sed -n '/^stack backtrace:$/,/^note: /p' stdout.txt | sed '$d' >actual-backtrace.txt
readme_output_block "$backtrace_command" >expected-backtrace.txt
[ -s expected-backtrace.txt ] || fail_later "README.md shows no output after: $backtrace_command"
if [ "${README_BACKTRACE_FRAMES:-}" = among_others ]; then
  # An unoptimised build: the README's lines, frame numbers aside, in the
  # same order among more frames.
  unnumbered() { sed -E 's/^( +)[0-9]+: /\1N: /' "$1"; }
  awk 'NR == FNR { want[++n] = $0; next } i < n && $0 == want[i + 1] { i++ } END { exit i == n ? 0 : 1 }' \
      <(unnumbered expected-backtrace.txt) <(unnumbered actual-backtrace.txt) ||
    fail_later "the backtrace lacks the README's frames: $(cat actual-backtrace.txt)"
else
  diff expected-backtrace.txt actual-backtrace.txt >&2 || fail_later "the backtrace differs from the README's (- README, + run)"
fi

ci_command="ALLOW_UNSTABLE_OPTIONS=1 scripts/run.sh -Z unstable-options --format junit --report-time > report.xml"
run_readme_command "$ci_command" "$@"
status=$?
[ "$status" -eq 0 ] || fail_later "$ci_command exited with $status, expected 0: $(cat stderr.txt)"
if [ -f report.xml ]; then
  xmllint --noout --schema "$root/tests/data/junit-10.xsd" report.xml 2>xmllint.txt ||
    fail_later "report.xml is not a valid JUnit document: $(cat xmllint.txt)"
  time=$(grep -oE '<testcase classname="integration" name="stream_and_hook_check_deliver_exactly_once" time="[0-9.]+"/>' report.xml |
    sed -E 's/.*time="([0-9.]+)".*/\1/')
  [[ "$time" =~ ^[0-9.]+$ && "$time" != 0 ]] ||
    fail_later "report.xml has no passing testcase with a measured time: $(cat report.xml)"
else
  fail_later "no report.xml in the caller's directory"
fi

end_test
