#!/usr/bin/env bash
# scripts/soak.sh over the real check with a known mix: the reference tool
# delivers every message on both paths in every third run, so 6 runs must
# come to 4 passed and 2 failures that fall together in one row naming runs
# 3 and 6, whose whole output (with the check's history) is kept beside one JSON line per run and a
# picture of the runs, with a progress line per run on standard error. Then where the results go
# without --keep: into a new build/soak-* folder when a run failed, nowhere
# when none did.
# Usage: soak_table_test.sh EXECUTABLE [--windows]
set -u
executable=$1
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/wrapper" <<'WRAPPER'
#!/bin/sh
if [ $((SOAK_RUN % ${FAIL_EVERY:-3})) -eq 0 ]; then
  NELK_FAULT=both
  export NELK_FAULT
fi
exec "$@"
WRAPPER
chmod +x "$work/wrapper"

fail() { echo "soak_table_test: $1" >&2; exit 1; }
# Two runs at once, but one under Wine: there a run takes eight times the
# processor time, and with two starting together on a loaded machine a
# listener of the correct tool now and then missed the check's own pause
# for its session ("info.json missing"), a verdict of the load, not of
# the table.
parallel=2
[[ " $* " == *" --windows "* ]] && parallel=1
# Runs soak.sh with the wrapper; its standard output, error and status land
# in $work/out, $work/err and $status.
soak() {
  SOAK_WRAPPER="$work/wrapper" "$root/scripts/soak.sh" --parallel "$parallel" --executable "$executable" "$@" \
    >"$work/out" 2>"$work/err"
  status=$?
  echo "--- soak.sh $*: status $status"; cat "$work/out" "$work/err"
}
# The run time figures are the only thing that varies.
masked() { sed -E 's/[0-9]+\.[0-9]{3} s/T s/g' "$1"; }

failure="assertion \`left == right\` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"
keep="$work/kept"
soak --runs 6 --keep "$keep" "$@"
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
table="runs passed: 4 of 6
runs failed: 2
     2  $failure
        runs 3, 6
run time: median T s, 95th percentile T s, maximum T s"
[ "$(masked "$work/out")" = "$table
kept: $keep (results.jsonl, and run-N/stdout and run-N/stderr of each failed run)" ] || fail "unexpected table"
[ "$(cat "$work/err")" = "$(printf 'soak: %d of 6 runs done\n' 1 2 3 4 5 6)" ] || fail "unexpected progress lines"

# One line per run (in the order the runs ended); a report only for a failure.
expected_results=$(jq -nc --arg failure "$failure" --arg host "$(uname -n)" '
  range(1; 7) | if . % 3 == 0
    then {run: ., class: $failure, status: 101, report: "run-\(.)", host: $host}
    else {run: ., class: "pass", status: 0, report: null, host: $host} end')
results=$(jq -sc 'sort_by(.run)[] | select(.time_ms | type == "number" and . > 0)
  | select(.start_ms | type == "number" and . >= 0) | del(.time_ms, .start_ms)' "$keep/results.jsonl")
[ "$results" = "$expected_results" ] || fail "unexpected results.jsonl: $(cat "$keep/results.jsonl")"
[ "$(ls "$keep" | tr '\n' ' ')" = "results.jsonl run-3 run-6 runs.svg " ] || fail "kept more or less than the failed runs: $(ls "$keep")"
# The picture: a well-formed SVG with one series of dots per class, passes
# and the one failure, each with as many dots as the class has runs.
python3 - "$keep/runs.svg" <<'SVG' || fail "runs.svg is not the picture of the runs"
import sys
import xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
assert svg.tag == "{http://www.w3.org/2000/svg}svg", svg.tag
series = {g.get("id"): g for g in svg.iter("{http://www.w3.org/2000/svg}g") if (g.get("id") or "").startswith("class-")}
dots = {name: sum(1 for _ in g.iter("{http://www.w3.org/2000/svg}use")) for name, g in series.items()}
assert dots == {"class-1": 4, "class-2": 2}, dots
SVG
for run in 3 6; do
  # The run's own output, whole: its JSON events up to the suite's end, and
  # its standard error.
  jq -se 'any(.[]; .type == "test" and .event == "failed" and (.stdout | contains("left: 2\n right: 1")))' \
    "$keep/run-$run/stdout" >/dev/null || fail "run $run: no failure with left and right in the kept output"
  # With the check's history, which the soak turns on: the calls it made.
  jq -se 'any(.[]; .type == "test" and .event == "failed" and (.stdout | test(" s  send started, process [0-9]+: send ")))' \
    "$keep/run-$run/stdout" >/dev/null || fail "run $run: the kept output holds no history of the check's steps"
  [ "$(tail -n 1 "$keep/run-$run/stdout" | jq -r '.type + " " + .event')" = "suite failed" ] ||
    fail "run $run: the kept output stops before the suite's end"
  [ -f "$keep/run-$run/stderr" ] || fail "run $run: no standard error kept"
done

# The same table from the kept results alone.
"$root/scripts/soak.sh" --merge "$keep" >"$work/merged"
status=$?
[ "$status" -eq 1 ] || fail "--merge: exit status $status, expected 1"
# The table, then the picture's path.
[ "$(tail -n 1 "$work/merged")" = "picture: soak-merged.svg" ] || fail "--merge: the last line does not name the picture"
sed -i '$d' "$work/merged"
[ "$(masked "$work/merged")" = "$table" ] || fail "--merge of one folder differs from the table: $(cat "$work/merged")"
[ "$(sed -n 5p "$work/merged")" = "$(sed -n 5p "$work/out")" ] || fail "--merge: other run times"

# Without --keep: a failure keeps the results in a new folder under build/,
# named on the last line; when every run passes, nothing is left.
before=$(ls -d "$root"/build/soak-* 2>/dev/null)
FAIL_EVERY=2 soak --runs 2 "$@"
kept=$(sed -n 's/^kept: \(.*\) (results.jsonl, and run-N\/stdout and run-N\/stderr of each failed run)$/\1/p' "$work/out")
[ "$status" -eq 1 ] && [ -n "$kept" ] || fail "no folder named after a failed run"
case "$kept" in "$root"/build/soak-*) ;; *) fail "results kept outside build/soak-*: $kept" ;; esac
listing=$(ls "$kept" | tr '\n' ' ')
rm -rf "$kept"
[ "$listing" = "results.jsonl run-2 runs.svg " ] || fail "kept $listing, expected results.jsonl run-2 runs.svg"
mkdir "$work/tmp"
FAIL_EVERY=9 TMPDIR="$work/tmp" soak --runs 2 "$@"
[ "$status" -eq 0 ] || fail "exit status $status for two passes"
! grep -q '^kept' "$work/out" || fail "a folder named although every run passed"
[ "$(ls -d "$root"/build/soak-* 2>/dev/null)" = "$before" ] || fail "a build/soak-* folder left after passes only"
# Only soak.sh's own work folder: Wine keeps a folder of its own there.
[ -z "$(compgen -G "$work/tmp/soak.*")" ] || fail "soak.sh left its work folder: $(ls -A "$work/tmp")"
echo "soak_table_test: ok"
