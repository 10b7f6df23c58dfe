#!/usr/bin/env bash
# scripts/soak.sh --merge over results kept on two machines, written here
# with known times so that every figure of the table is known: runs counted
# over both folders and named by folder, the interrupted ones apart, a line
# cut short skipped, and the median of an even count. Then one folder with
# a long run list, which is cut, and names without a folder; texts that
# would steer the terminal, which come out escaped; folders without a
# counted run, which are no result, never a pass, and each get their line;
# damaged lines, skipped, and a "$" in a class, drawn as it is; and one
# folder named three ways, read once. No build is involved.
# Usage: soak_merge_test.sh
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "soak_merge_test: $1" >&2; exit 1; }

# One result line: run, class, status, time in ms, report, host; each run
# starts a second after the one before.
line() { printf '{"run":%d,"class":"%s","status":%d,"time_ms":%d,"report":%s,"host":"%s","start_ms":%d}\n' "$@" $(( $1 * 1000 )); }
mkdir "$work/ci-1" "$work/ci-2" "$work/ci-3"
# ci-1: runs 1 to 20, run N taking N tenths of a second; run 20 was stopped.
for run in $(seq 1 20); do
  case $run in
    3|5|6|7) line "$run" "panic: lost message" 101 $(( run * 100 )) "\"run-$run\"" runner-a ;;
    10) line "$run" "panic: duplicate" 101 $(( run * 100 )) "\"run-$run\"" runner-a ;;
    20) line "$run" interrupted 130 $(( run * 100 )) null runner-a ;;
    *) line "$run" pass 0 $(( run * 100 )) null runner-a ;;
  esac
done >"$work/ci-1/results.jsonl"
# The machine was stopped while it wrote the next line.
printf '{"run":21,"cla' >>"$work/ci-1/results.jsonl"
{
  line 1 "panic: lost message" 101 5000 '"run-1"' runner-b
  line 2 "no result: no test ran" 0 1 '"run-2"' runner-b
  line 3 pass 0 2000 null runner-b
} >"$work/ci-2/results.jsonl"
# ci-3: 22 failures with gaps between them, too many to list.
for run in $(seq 1 2 43); do line "$run" "panic: lost message" 101 100 "\"run-$run\"" runner-c; done >"$work/ci-3/results.jsonl"
# ci-4: a crafted file whose texts would set the window title, clear the
# screen and move the cursor if printed as they are; its folder's name
# holds an escape too.
crafted=$'ci-4\e[H'
mkdir "$work/$crafted"
{
  line 1 '\u001b]0;owned\u0007panic' 101 100 '"run-1"' 'host\u001b[2J\u009b1m\u007f'
  line 2 pass 0 100 null runner-d
} >"$work/$crafted/results.jsonl"

# Folders that hold no counted run: no run recorded (a job killed before
# its first result), a line cut short, only interrupted runs; and one
# whose runs all passed, to be named three ways.
mkdir "$work/empty" "$work/cut" "$work/stopped" "$work/good"
: >"$work/empty/results.jsonl"
printf '{"run":1,"cla' >"$work/cut/results.jsonl"
for run in 1 2; do line "$run" interrupted 130 100 null runner-e; done >"$work/stopped/results.jsonl"
for run in 1 2 3; do line "$run" pass 0 100 null runner-f; done >"$work/good/results.jsonl"
# ci-5: damaged lines, which are skipped (a time that is no number, a
# missing host), and a class that matplotlib would take for mathematics.
mkdir "$work/ci-5"
{
  echo '{"run":1,"class":"pass","status":0,"time_ms":NaN,"report":null,"host":"runner-g","start_ms":0}'
  echo '{"run":2,"class":"pass","status":0,"time_ms":Infinity,"report":null,"host":"runner-g","start_ms":0}'
  echo '{"run":3,"class":"pass","status":0,"time_ms":100,"report":null,"start_ms":0}'
  line 4 'no such file: C:\\c$\\share$' 101 100 '"run-4"' runner-g
  line 5 pass 0 100 null runner-g
} >"$work/ci-5/results.jsonl"
none="runs passed: 0 of 0
no result: no run was counted"
undrawn="soak.sh: drew no picture: no finished run has a start time"

cases=(
  "1|ci-1 ci-2/|from ci-1: 20 runs on runner-a
from ci-2: 3 runs on runner-b
runs passed: 15 of 22
runs failed: 7
     5  panic: lost message
        ci-1: runs 3, 5-7; ci-2: run 1
     1  no result: no test ran
        ci-2: run 2
     1  panic: duplicate
        ci-1: run 10
runs stopped by the interrupt: 1 (not counted)
run time: median 1.050 s, 95th percentile 2.000 s, maximum 5.000 s"
  "1|ci-3|runs passed: 0 of 22
runs failed: 22
    22  panic: lost message
        runs 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, … (22 runs in all)
run time: median 0.100 s, 95th percentile 0.100 s, maximum 0.100 s"
  "1|ci-3 $crafted|from ci-3: 22 runs on runner-c
from ci-4\\x1b[H: 2 runs on host\\x1b[2J\\u009b1m\\x7f, runner-d
runs passed: 1 of 24
runs failed: 23
    22  panic: lost message
        ci-3: runs 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, … (22 runs in all)
     1  \\x1b]0;owned\\x07panic
        ci-4\\x1b[H: run 1
run time: median 0.100 s, 95th percentile 0.100 s, maximum 0.100 s"
  "1|empty|$none
$undrawn"
  "1|cut|$none
$undrawn"
  "1|stopped|$none
runs stopped by the interrupt: 2 (not counted)
$undrawn"
  "1|empty cut|from empty: 0 runs
from cut: 0 runs
$none
$undrawn"
  "1|ci-2 empty|from ci-2: 3 runs on runner-b
from empty: 0 runs
runs passed: 1 of 3
runs failed: 2
     1  no result: no test ran
        ci-2: run 2
     1  panic: lost message
        ci-2: run 1
run time: median 2.000 s, 95th percentile 5.000 s, maximum 5.000 s"
  "1|ci-2 ci-5|from ci-2: 3 runs on runner-b
from ci-5: 2 runs on runner-g
runs passed: 2 of 5
runs failed: 3
     1  no result: no test ran
        ci-2: run 2
     1  no such file: C:\\c\$\\share\$
        ci-5: run 4
     1  panic: lost message
        ci-2: run 1
run time: median 0.100 s, 95th percentile 5.000 s, maximum 5.000 s"
  "0|good good/ ./good|runs passed: 3 of 3
run time: median 0.100 s, 95th percentile 0.100 s, maximum 0.100 s"
  "2|ci-1 missing|soak.sh: no results.jsonl in missing"
  "2||soak.sh: --merge needs at least one folder of results"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r want_status dirs _ <<<"$entry"
  want_output=${entry#*|*|}
  read -r -a folders <<<"$dirs"
  # A picture drawn is named last.
  if [ "$want_status" -ne 2 ] && ! grep -qF "$undrawn" <<<"$want_output"; then
    want_output+=$'\npicture: soak-merged.svg'
  fi
  # Folders are named as the caller sees them.
  output=$(cd "$work" && "$root/scripts/soak.sh" --merge "${folders[@]}" 2>&1)
  status=$?
  [ "$status" -eq "$want_status" ] || fail "--merge $dirs: exit status $status, expected $want_status"
  [ "$output" = "$want_output" ] || fail "--merge $dirs printed:
$output
expected:
$want_output"
  # The merged runs drawn as a soak draws its own: one series per class.
  if [ "$want_status" -ne 2 ]; then
    want_series=$(grep -cE '^ +[0-9]+  ' <<<"$want_output")
    grep -q '^runs passed: [1-9]' <<<"$want_output" && want_series=$(( want_series + 1 ))
    series=$(grep -soE 'id="class-[0-9]+"' "$work/soak-merged.svg" | sort -u | wc -l)
    [ "$series" -eq "$want_series" ] || fail "--merge $dirs: $series series drawn, expected $want_series"
    rm -f "$work/soak-merged.svg"
  fi
done
# Five folders of short soaks, each from its own time 0, with three kinds of
# failure at the same moments in each (which would cover one another on
# one axis): --keep chooses where the picture goes, and the picture shows
# every failure apart from the others, with a legend entry for each kind
# that keeps the part that tells them apart.
counts() { echo "assertion \`left == right\` failed: exactly-once invariant violated: stream_count=$1 hook_count=$2 (expected total=1)"; }
for n in 1 2 3 4 5; do
  mkdir "$work/five-$n"
  {
    for run in $(seq 1 12); do
      printf '{"run":%d,"class":"pass","status":0,"time_ms":%d,"report":null,"host":"ci-%d","start_ms":%d}\n' \
        "$run" $(( 600 + run )) "$n" $(( run * 10 ))
    done
    printf '{"run":13,"class":"%s","status":101,"time_ms":610,"report":"run-13","host":"ci-%d","start_ms":20}\n' "$(counts 1 1)" "$n"
    printf '{"run":14,"class":"%s","status":101,"time_ms":612,"report":"run-14","host":"ci-%d","start_ms":20}\n' "$(counts 2 0)" "$n"
    printf '{"run":15,"class":"%s","status":101,"time_ms":2100,"report":"run-15","host":"ci-%d","start_ms":20}\n' "$(counts 0 0)" "$n"
  } >"$work/five-$n/results.jsonl"
done
output=$(cd "$work" && "$root/scripts/soak.sh" --merge five-1 five-2 five-3 five-4 five-5 --keep pictures 2>&1)
[ "$(tail -n 1 <<<"$output")" = "picture: pictures/soak-merged.svg" ] || fail "--merge --keep: the last line is $(tail -n 1 <<<"$output")"
python3 - "$work/pictures/soak-merged.svg" <<'PY' || exit 1
import math, re, sys
import xml.etree.ElementTree as ET
SVG, XLINK = "{http://www.w3.org/2000/svg}", "{http://www.w3.org/1999/xlink}"
root = ET.parse(sys.argv[1]).getroot()
points = {}
for group in root.iter(SVG + "g"):
    match = re.fullmatch(r"class-([0-9]+)(-[0-9]+)?", group.get("id", ""))
    if match:
        points.setdefault(int(match.group(1)), []).extend(
            (float(use.get("x")), float(use.get("y"))) for use in group.iter(SVG + "use"))
failures = [p for number, ps in points.items() if number > 1 for p in ps]
if len(points) != 4 or len(failures) != 15:
    sys.exit(f"soak_merge_test: {len(points)} series and {len(failures)} failures drawn, expected 4 and 15")
for i, a in enumerate(failures):
    for b in failures[i + 1:]:
        if math.dist(a, b) < 4:
            sys.exit(f"soak_merge_test: failures drawn at {a} and {b} cover each other")
texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
entries = sorted(t for t in texts if re.search(r"hook_count=[0-9]+ \([0-9]+\)$", t))
expected = ["stream_count=0 hook_count=0 (5)", "stream_count=1 hook_count=1 (5)", "stream_count=2 hook_count=0 (5)"]
if entries != expected:
    sys.exit(f"soak_merge_test: the legend reads {entries}, expected {expected}")
PY
echo "soak_merge_test: ok"
