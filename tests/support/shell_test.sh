# What every shell test starts with; sourced, not run:
#   . "$(dirname "$0")/../support/shell_test.sh"
# - `set -uo pipefail`, as in scripts/: an unset variable is an error, and a
#   pipeline fails when any command in it fails. No -e: a test runs commands
#   that must fail, and judges every status itself.
# - root: the repository's root; work: a folder of the test's own, removed
#   when the test ends; test_name: the script's name, which starts every
#   message of the test.
# - fail MESSAGE: says so on standard error and ends the test at once
#   (status 1), for a step that the rest needs.
# - fail_later MESSAGE: says so on standard error and goes on, so that one
#   run shows every fault; end_test then fails.
# - end_test [MESSAGE]: ends the test, failed (status 1) when fail_later was
#   called, and otherwise passed, printing the message ("NAME: ok" unless
#   given).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
test_name=$(basename "$0" .sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "$test_name: $1" >&2
  exit 1
}

fail_later() {
  echo "$test_name: $1" >&2
  failures=$((failures + 1))
}

end_test() {
  [ "$failures" -eq 0 ] || exit 1
  echo "${1:-$test_name: ok}"
  exit 0
}
