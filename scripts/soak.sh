#!/usr/bin/env bash
# Runs stream_hook_race many times to catch a race that is lost only now and
# then, and sums up the runs: how many passed, the failures grouped by the
# first line of their message with the runs that fell into each, and the
# run time's median, 95th percentile and maximum. A run in which no test
# ran counts as "no result", not a pass.
#
# Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]
#                        [--executable PATH] [--keep DIR] [-- ARGS...]
#        scripts/soak.sh --merge DIR...
#        scripts/soak.sh --help
#   --runs K           how many runs (default 100)
#   --parallel P       how many at once (default: the processor count)
#   --windows          the Windows build, run under Wine
#   --executable PATH  run this build of stream_hook_race instead of
#                      building the product as scripts/run.sh does (with
#                      NELK_PATH set, for that nelk)
#   --keep DIR         keep the results in DIR (made if missing; it must
#                      not hold results already). Without it they are kept
#                      only when a run failed, in a new build/soak-* folder.
#   --merge DIR...     sum up the results kept in several folders (say,
#                      one per CI machine) in one table; nothing is run
#   ARGS               passed to every run after
#                      -Z unstable-options --format json --report-time
# Before the runs, one run with --list checks ARGS: when the executable
# rejects them (its own message is shown) or they select no test, nothing
# else runs.
# Results: DIR/results.jsonl holds one JSON line per run: {"run": N,
# "class": "pass" or the failure's row in the table, "status": exit status,
# "time_ms": N, "report": null or "run-N", "host": machine name}. A failed
# run's standard output and error are kept in DIR/run-N/stdout and stderr.
# Progress goes to standard error: a bar on a terminal, otherwise a line
# every 10 % of the runs.
# Ctrl-C or SIGTERM: no further run starts, the runs in flight are
# interrupted (they clean up after themselves) and recorded with the class
# "interrupted", and the table of the runs that finished is printed.
# Exit status: 0 when every run passed; 1 when a run failed or ran no test,
# or the build failed; 2 when the command line is wrong, ARGS included;
# 130 (Ctrl-C) or 143 (SIGTERM) when interrupted.
# Each run gets SOAK_RUN (1..K) in its environment; when SOAK_WRAPPER is set,
# it is put in front of every run but not the --list check (tests use it to
# inject faults into a share of the runs).
set -uo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
caller_dir=$PWD
cd "$(dirname "$0")/.."

# The comment block at the top, without its "# ".
usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$script"; }
# An option that takes a value must have one.
need_value() { [ "$2" -ge 2 ] || { echo "soak.sh: $1 needs a value" >&2; usage >&2; exit 2; }; }
# Paths on the command line are the caller's, not the repository's.
from_caller() { case "$1" in /*) echo "$1" ;; *) echo "$caller_dir/$1" ;; esac; }

# The table over JSON lines of results (one object per run, each with the
# "source" folder it came from and its "order" among the folders). Runs are
# named by folder only when there are several; interrupted runs are counted
# apart from the rest.
table_program='
def seconds: round as $ms | "\($ms / 1000 | floor).\("00\($ms % 1000)" | .[-3:])";
def spans: reduce (sort | unique)[] as $n ([];
  if length > 0 and .[-1][1] == $n - 1 then .[-1][1] = $n else . + [[$n, $n]] end);
def span_text: if .[0] == .[1] then "\(.[0])"
  elif .[1] == .[0] + 1 then "\(.[0]), \(.[1])" else "\(.[0])-\(.[1])" end;
def run_list: (spans | map(span_text)) as $parts
  | (if length == 1 then "run " else "runs " end)
    + ($parts[:20] | join(", "))
    + (if ($parts | length) > 20 then ", … (\(length) runs in all)" else "" end);
def runs_by_source($merged):
  if $merged then group_by(.order) | map("\(.[0].source): " + (map(.run) | run_list)) | join("; ")
  else map(.run) | run_list end;
(map(.order) | unique | length > 1) as $merged
| map(select(.class != "interrupted")) as $counted
| ($counted | map(select(.class == "pass")) | length) as $passed
| ($counted | map(select(.class != "pass"))) as $failed
| (map(select(.class == "interrupted")) | length) as $stopped
| ($counted | map(.time_ms) | sort) as $t
| ($t | length) as $n
| (if $merged then group_by(.order) | map(
     "from \(.[0].source): \(length) runs on \(map(.host) | unique | join(", "))") else [] end)
  + ["runs passed: \($passed) of \($n)"]
  + (if ($failed | length) > 0 then
       ["runs failed: \($failed | length)"]
       + ($failed | group_by(.class) | sort_by(0 - length, .[0].class)
          | map(("      \(length)" | .[-6:]) + "  " + .[0].class,
                "        " + runs_by_source($merged)))
     else [] end)
  + (if $stopped > 0 then ["runs stopped by the interrupt: \($stopped) (not counted)"] else [] end)
  + (if $n > 0 then
       ((if $n % 2 == 1 then $t[($n - 1) / 2 | floor] else ($t[$n / 2 - 1] + $t[$n / 2]) / 2 end) as $median
        | $t[(($n * 95 + 99) / 100 | floor) - 1] as $p95
        | ["run time: median \($median | seconds) s, 95th percentile \($p95 | seconds) s, maximum \($t[-1] | seconds) s"])
     else [] end)
| .[]'

# Prints the table over the results in the folders given; its status is 0
# when every run that finished passed.
print_table() {
  local order=0 dir lines
  lines=$(for dir in "$@"; do
    order=$(( order + 1 ))
    # A line cut short (a CI job killed while writing) is skipped.
    jq -cnR --arg source "$dir" --argjson order "$order" \
      'inputs | fromjson? | objects | . + {source: $source, order: $order}' <"$dir/results.jsonl"
  done) || return 2
  jq -rs "$table_program" <<<"$lines" || return 2
  jq -es 'all(.[]; .class == "pass" or .class == "interrupted")' <<<"$lines" >/dev/null
}

command -v jq >/dev/null || scripts/ensure-packages.sh jq || exit 1

if [ "${1:-}" = --merge ]; then
  shift
  [ $# -ge 1 ] || { echo "soak.sh: --merge needs at least one folder of results" >&2; exit 2; }
  dirs=()
  for dir in "$@"; do
    dir=${dir%/}
    [ -f "$(from_caller "$dir")/results.jsonl" ] || { echo "soak.sh: no results.jsonl in $dir" >&2; exit 2; }
    dirs+=("$dir")
  done
  # Named as given, read from where the caller is.
  cd "$caller_dir" || exit 2
  print_table "${dirs[@]}"
  exit
fi

runs=100
parallel=$(nproc)
target=linux
executable=""
keep=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --runs) need_value "$1" $#; runs="$2"; shift 2 ;;
    --parallel) need_value "$1" $#; parallel="$2"; shift 2 ;;
    --windows) target=windows; shift ;;
    --executable) need_value "$1" $#; executable=$(from_caller "$2"); shift 2 ;;
    --keep) need_value "$1" $#; keep=$(from_caller "$2"); shift 2 ;;
    --merge) echo "soak.sh: --merge comes first and takes only folders of results" >&2; exit 2 ;;
    --) shift; args=("$@"); break ;;
    *) echo "soak.sh: unknown option $1 (see scripts/soak.sh --help)" >&2; exit 2 ;;
  esac
done
case "$runs$parallel" in
  *[!0-9]*) echo "soak.sh: --runs and --parallel take whole numbers" >&2; exit 2 ;;
esac
[ "$runs" -ge 1 ] && [ "$parallel" -ge 1 ] || { echo "soak.sh: --runs and --parallel must be at least 1" >&2; exit 2; }
if [ -n "$keep" ] && [ -e "$keep/results.jsonl" ]; then
  echo "soak.sh: $keep holds results already; name a new or empty folder" >&2
  exit 2
fi

if [ -z "$executable" ]; then
  # scripts/run.sh builds the product (installing what it needs; with
  # NELK_PATH, for that tool, in a directory of its own) and names it.
  run_flag=()
  [ "$target" = windows ] && run_flag=(--windows)
  executable=$(RUN_SHOW_PROGRAM=1 scripts/run.sh "${run_flag[@]}") || exit $?
fi
[ -f "$executable" ] || { echo "soak.sh: no executable at $executable" >&2; exit 2; }
runner=()
[ "$target" = windows ] && runner=("$PWD/cmake/wine-run.sh")

work=$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")
results=""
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

if [ -n "$keep" ]; then
  mkdir -p "$keep" || exit 2
  results=$(cd "$keep" && pwd)
else
  # Removed at the end unless a run failed.
  mkdir -p build
  results=$(mktemp -d "$PWD/build/soak-$(date +%Y%m%d-%H%M%S)-XXXX")
fi
host=$(uname -n | jq -R .)

# What one run came to, as a JSON string: "pass", or the first line of its
# failure message with the run's unique names and tokens masked so equal
# failures group.
verdict() {
  local i=$1 status=$2
  jq -ncR --arg status "$status" --arg stderr "$(head -n 1 "$work/$i.err")" '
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

# One run, in a process group of its own (see below): runs the executable,
# keeps its output when it failed, and leaves its JSON line in $work/$i.json.
# A run that the stop reaches before its line is written is "interrupted",
# and keeps nothing.
run_one() {
  local i=$1 start end status class report=null stopped=0
  trap 'stopped=1' INT TERM
  start=${EPOCHREALTIME/[.,]/}
  SOAK_RUN=$i ALLOW_UNSTABLE_OPTIONS=1 ${SOAK_WRAPPER:-} "${runner[@]}" "$executable" \
    -Z unstable-options --format json --report-time "${args[@]}" \
    >"$work/$i.out" 2>"$work/$i.err" </dev/null
  status=$?
  end=${EPOCHREALTIME/[.,]/}
  [ "$stopped" -eq 1 ] || class=$(verdict "$i" "$status")
  [ -n "${class:-}" ] || class='"no verdict: jq failed"'
  if [ "$stopped" -eq 0 ] && [ "$class" != '"pass"' ]; then
    report="\"run-$i\""
    mkdir -p "$results/run-$i" &&
      cp "$work/$i.out" "$results/run-$i/stdout" && cp "$work/$i.err" "$results/run-$i/stderr"
  fi
  if [ "$stopped" -eq 1 ]; then
    rm -rf "$results/run-$i"
    class='"interrupted"' report=null
  fi
  printf '{"run":%d,"class":%s,"status":%d,"time_ms":%d,"report":%s,"host":%s}\n' \
    "$i" "$class" "$status" $(( (end - start) / 1000 )) "$report" "$host" >"$work/$i.line"
  mv "$work/$i.line" "$work/$i.json"
}

show_progress() {
  local done=$1 width=40 bar
  if [ -t 2 ]; then
    printf -v bar '%*s' $(( done * width / runs )) ''
    printf '\r[%-*s] %d/%d' "$width" "${bar// /#}" "$done" "$runs" >&2
  elif [ $(( done * 10 / runs )) -ne $(( (done - 1) * 10 / runs )) ]; then
    echo "soak: $done of $runs runs done" >&2
  fi
}

# Each run gets a process group of its own (job control is on while it
# starts), so that an interrupt reaches only this script, which then stops
# the runs in flight itself: the check cleans up on SIGINT. Until the table
# is printed, the loop below uses only shell builtins, which a Ctrl-C cannot
# cut short.
declare -A in_flight=() stopped_runs=()
stop_signal=""
stop_runs() {
  local pid
  for pid in "${!in_flight[@]}"; do
    [ -n "${stopped_runs[$pid]:-}" ] && continue
    stopped_runs[$pid]=1
    kill -INT -- "-$pid" 2>/dev/null
  done
}
trap 'stop_signal=INT; stop_runs' INT
trap 'stop_signal=TERM; stop_runs' TERM

: >"$results/results.jsonl"
started=0
finished=0
while :; do
  while [ -z "$stop_signal" ] && [ "$started" -lt "$runs" ] && [ "${#in_flight[@]}" -lt "$parallel" ]; do
    started=$(( started + 1 ))
    set -m
    run_one "$started" &
    set +m
    in_flight[$!]=$started
  done
  [ -n "$stop_signal" ] && stop_runs
  [ "${#in_flight[@]}" -gt 0 ] || break
  ended=""
  wait -n -p ended "${!in_flight[@]}"
  # Empty when an interrupt cut the wait short.
  [ -n "${ended:-}" ] || continue
  i=${in_flight[$ended]}
  unset "in_flight[$ended]"
  if [ -f "$work/$i.json" ]; then
    IFS= read -r line <"$work/$i.json"
  else
    # Ended by the stop before it could record itself.
    printf -v line '{"run":%d,"class":"interrupted","status":%d,"time_ms":0,"report":null,"host":%s}' "$i" 130 "$host"
  fi
  printf '%s\n' "$line" >>"$results/results.jsonl"
  [[ $line == *'"class":"interrupted"'* ]] && continue
  finished=$(( finished + 1 ))
  [ -n "$stop_signal" ] || show_progress "$finished"
done
[ -t 2 ] && [ "$finished" -gt 0 ] && echo >&2

# The table is not to be cut short by a second Ctrl-C.
[ -n "$stop_signal" ] && trap '' INT TERM
print_table "$results"
status=$?
if [ "$status" -eq 0 ] && [ -z "$keep" ]; then
  rm -rf "$results"
elif [ "$status" -eq 0 ]; then
  echo "kept: $results (results.jsonl)"
else
  echo "kept: $results (results.jsonl, and run-N/stdout and run-N/stderr of each failed run)"
fi
if [ -n "$stop_signal" ]; then
  echo "soak.sh: interrupted; $finished of $runs runs finished, the table counts those" >&2
  rm -rf "$work"
  # End as the interrupt ends a program, so that a calling script stops too.
  trap - EXIT "$stop_signal"
  kill -s "$stop_signal" $$
fi
[ "$status" -eq 0 ]
