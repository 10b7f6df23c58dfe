#!/usr/bin/env bash
# Runs stream_hook_race many times to catch a race that is lost only now and
# then, and sums up the runs: how many passed, the failures grouped by the
# first line of their message, and the run time's median, 95th percentile
# and maximum. Exits 0 only when every run passed.
#
# Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]
#                        [--executable PATH] [-- ARGS...]
#   --runs K           how many runs (default 100)
#   --parallel P       how many at once (default: the processor count)
#   --windows          the Windows build, run under Wine
#   --executable PATH  run this build of stream_hook_race instead of
#                      building the product as scripts/run.sh does
#   ARGS               passed to every run after
#                      -Z unstable-options --format json --report-time
# Each run gets SOAK_RUN (1..K) in its environment; when SOAK_WRAPPER is set,
# it is put in front of every run (tests use it to inject faults into a
# share of the runs).
set -uo pipefail
cd "$(dirname "$0")/.."

runs=100
parallel=$(nproc)
target=linux
executable=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --windows) target=windows; shift ;;
    --executable) executable="$2"; shift 2 ;;
    --) shift; args=("$@"); break ;;
    *) echo "soak.sh: unknown option $1 (see the usage at the top of the script)" >&2; exit 2 ;;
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
    if $suite != null and $suite.event == "ok" and $status == "0" then "pass"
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
