#!/usr/bin/env bash
# Prints, for every test that did not pass in the last CTest run of a build
# directory, its name, command and whole output, as CTest kept them in
# Testing/Temporary/LastTest.log. Prints nothing when every test passed.
# Usage: scripts/failed-test-output.sh BUILD_DIR
set -uo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "failed-test-output.sh: no CTest log in $1" >&2; exit 1; }

# A test's record runs from "N/M Testing: NAME" to '"NAME" time elapsed:';
# its output lies between "Output:" (and a rule) and "<end of output>", and
# the verdict ("Test Passed." or not) follows it.
awk '
  state == "output" {
    record = record $0 "\n"
    if ($0 == "<end of output>") state = "after"
    next
  }
  state == "" && /^[0-9]+\/[0-9]+ Testing: / { state = "head"; record = ""; verdict = "" }
  state == "" { next }
  { record = record $0 "\n" }
  state == "head" && $0 == "Output:" { state = "rule"; next }
  state == "rule" { state = "output"; next }
  state == "after" && /^Test [A-Z][a-z]+\.$/ { verdict = $0 }
  state == "after" && / time elapsed: / {
    if (verdict != "Test Passed.") printf "%s\n", record
    state = ""
  }
' "$log"
