#!/usr/bin/env bash
# Runs stream_hook_race many times to catch a race that is lost only now and
# then, and sums up the runs: how many passed, the failures grouped by the
# first line of their message, and the run time's median, 95th percentile
# and maximum. A run in which no test ran counts as "no result", not a pass.
#
# Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]
#                        [--executable PATH] [-- ARGS...]
#        scripts/soak.sh --help
#   --runs K           how many runs (default 100)
#   --parallel P       how many at once (default: the processor count)
#   --windows          the Windows build, run under Wine
#   --executable PATH  run this build of stream_hook_race instead of
#                      building the product as scripts/run.sh does
#   ARGS               passed to every run after
#                      -Z unstable-options --format json --report-time
# Before the runs, one run with --list checks ARGS: when the executable
# rejects them (its own message is shown) or they select no test, nothing
# else runs.
# Exit status: 0 when every run passed; 1 when a run failed or ran no test,
# or the build failed; 2 when the command line is wrong, ARGS included.
# Each run gets SOAK_RUN (1..K) in its environment; when SOAK_WRAPPER is set,
# it is put in front of every run but not the --list check (tests use it to
# inject faults into a share of the runs).
set -uo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."

# The comment block at the top, without its "# ".
usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$script"; }
# An option that takes a value must have one.
need_value() { [ "$2" -ge 2 ] || { echo "soak.sh: $1 needs a value" >&2; usage >&2; exit 2; }; }

runs=100
parallel=$(nproc)
target=linux
executable=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --runs) need_value "$1" $#; runs="$2"; shift 2 ;;
    --parallel) need_value "$1" $#; parallel="$2"; shift 2 ;;
    --windows) target=windows; shift ;;
    --executable) need_value "$1" $#; executable="$2"; shift 2 ;;
    --) shift; args=("$@"); break ;;
    *) echo "soak.sh: unknown option $1 (see scripts/soak.sh --help)" >&2; exit 2 ;;
  esac
done
case "$runs$parallel" in
  *[!0-9]*) echo "soak.sh: --runs and --parallel take whole numbers" >&2; exit 2 ;;
esac
[ "$runs" -ge 1 ] && [ "$parallel" -ge 1 ] || { echo "soak.sh: --runs and --parallel must be at least 1" >&2; exit 2; }
command -v jq >/dev/null || { echo "soak.sh: jq is needed to read the JSON reports (apt-get install jq)" >&2; exit 2; }

if [ -z "$executable" ]; then
  # scripts/run.sh builds the product (installing what it needs) and runs it;
  # --help is the cheapest run that shows the build works.
  run_flag=()
  [ "$target" = windows ] && run_flag=(--windows)
  scripts/run.sh "${run_flag[@]}" --help >/dev/null || exit 1
  suffix=""
  [ "$target" = windows ] && suffix=".exe"
  executable="$PWD/build/run-$target/bin/stream_hook_race$suffix"
fi
[ -f "$executable" ] || { echo "soak.sh: no executable at $executable" >&2; exit 2; }
runner=()
[ "$target" = windows ] && runner=("$PWD/cmake/wine-run.sh")

work=$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Check ARGS once, so that a typo fails here rather than in every run, and a
# filter that matches nothing is not mistaken for K passes. --list goes
# before ARGS, where the executable takes it as an option even when ARGS
# hold a "--".
ALLOW_UNSTABLE_OPTIONS=1 "${runner[@]}" "$executable" \
  -Z unstable-options --format json --report-time --list "${args[@]}" \
  >"$work/list.out" 2>"$work/list.err" </dev/null
status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/list.err" >&2
  echo "soak.sh: the executable rejected the arguments (exit status $status); no run started" >&2
  exit 2
fi
listed=$(jq -nrR '[inputs | fromjson? | objects | select(.type == "suite" and .event == "completed")]
                  | last | .tests // empty' <"$work/list.out")
if [ -z "$listed" ]; then
  echo "soak.sh: --list with the arguments printed no JSON test list; no run started" >&2
  exit 2
elif [ "$listed" -eq 0 ]; then
  echo "soak.sh: the arguments select no test; no run started" >&2
  exit 2
fi

# One run: its JSON lines, its standard error, and "status milliseconds".
run_one() {
  local i=$1 start end status
  start=$(date +%s%N)
  SOAK_RUN=$i ALLOW_UNSTABLE_OPTIONS=1 ${SOAK_WRAPPER:-} "${runner[@]}" "$executable" \
    -Z unstable-options --format json --report-time "${args[@]}" \
    >"$work/$i.out" 2>"$work/$i.err" </dev/null
  status=$?
  end=$(date +%s%N)
  echo "$status $(( (end - start) / 1000000 ))" >"$work/$i.meta"
}

show_progress() {
  local done=$1 width=40 filled
  if [ -t 1 ]; then
    filled=$(( done * width / runs ))
    printf '\r[%-*s] %d/%d' "$width" "$(printf '%*s' "$filled" '' | tr ' ' '#')" "$done" "$runs"
  elif [ $(( done * 10 / runs )) -ne $(( (done - 1) * 10 / runs )) ]; then
    echo "soak: $done of $runs runs done"
  fi
}

# Start runs, at most $parallel at once, and report progress as they end.
started=0
finished=0
while [ "$finished" -lt "$runs" ]; do
  while [ "$started" -lt "$runs" ] && [ $(( started - finished )) -lt "$parallel" ]; do
    started=$(( started + 1 ))
    run_one "$started" &
  done
  wait -n
  finished=$(( finished + 1 ))
  show_progress "$finished"
done
[ -t 1 ] && echo

# What one run came to: "pass", or the first line of its failure message
# with the run's unique names and tokens masked so equal failures group.
verdict() {
  local i=$1 status
  read -r status _ <"$work/$i.meta"
  jq -nrR --arg status "$status" --arg stderr "$(head -n 1 "$work/$i.err")" '
    [inputs | fromjson? | objects] as $events
    | ($events | map(select(.type == "suite" and (.event == "ok" or .event == "failed"))) | last) as $suite
    | ($events | map(select(.type == "test" and .event == "failed")) | first) as $failed
    | def masked: gsub("stream_hook_race-[A-Za-z0-9]{6}"; "stream_hook_race-…") | gsub("[0-9]{3,}"; "…");
      def after_panic_header:
        (split("\n")) as $lines
        | ([range(0; $lines | length) | select($lines[.] | test("^thread .* panicked at .*:$"))] | first) as $at
        | if $at == null then ($lines | map(select(. != "")) | first) else $lines[$at + 1] end;
    if $suite != null and $suite.event == "ok" and $suite.passed == 0 and $suite.failed == 0
    then "no result: no test ran"
    elif $suite != null and $suite.event == "ok" and $status == "0" then "pass"
    elif $failed != null then
      ((if $failed.message then ($failed.message | split("\n") | first)
        elif $failed.stdout then ($failed.stdout | after_panic_header)
        else $failed.reason end) // "failed without a message") | masked
    elif $suite == null then "no result (exit status \($status)): \($stderr | masked)"
    else "run failed (exit status \($status))" end
  ' <"$work/$i.out"
}

passed=0
: >"$work/failures"
: >"$work/times"
for i in $(seq 1 "$runs"); do
  result=$(verdict "$i")
  if [ "$result" = pass ]; then
    passed=$(( passed + 1 ))
  else
    echo "$result" >>"$work/failures"
  fi
  read -r _ ms <"$work/$i.meta"
  echo "$ms" >>"$work/times"
done

echo "runs passed: $passed of $runs"
if [ -s "$work/failures" ]; then
  echo "runs failed: $(( runs - passed ))"
  sort "$work/failures" | uniq -c | sort -rn | while read -r count message; do
    printf '%6d  %s\n' "$count" "$message"
  done
fi
sort -n "$work/times" | awk '
  { t[NR] = $1 }
  END {
    p95 = int((NR * 95 + 99) / 100)
    median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "run time: median %.3f s, 95th percentile %.3f s, maximum %.3f s\n", median / 1000, t[p95] / 1000, t[NR] / 1000
  }'
[ "$passed" -eq "$runs" ]
