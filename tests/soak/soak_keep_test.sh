#!/usr/bin/env bash
# Two soaks into one --keep folder: the first claims it as it starts, so a
# second one started while the first is still in its --list check (minutes
# before its first run, with a build) is refused with status 2 and runs
# nothing, and the first then writes its own results whole. A soak that
# ends before its runs (its --list check rejects the arguments) leaves the
# folder as it found it, free for the next. The executable is the
# stand-in, whose first --list holds until the test lets it go.
# Usage: soak_keep_test.sh
. "$(dirname "$0")/standin_setup.sh"
mkfifo "$work/list-hold" "$work/list-release"
exec 3<>"$work/list-hold" 5<>"$work/list-release"
soak() { "$root/scripts/soak.sh" --executable "$standin" --parallel 2 "$@"; }

soak --runs 3 --keep "$work/shared" >"$work/first.out" 2>"$work/first.err" &
soak_pid=$!
read -r -t 60 -u 3 _ || fail "the first soak's --list never started"
STANDIN_PLAN=fail soak --runs 2 --keep "$work/shared" >"$work/second.out" 2>"$work/second.err"
status=$?
echo "--- the second soak: status $status"; cat "$work/second.out" "$work/second.err"
[ "$status" -eq 2 ] || fail "the second soak into the folder: status $status, expected 2"
[ "$(cat "$work/second.err")" = "soak.sh: $work/shared holds results already; name a new or empty folder" ] ||
  fail "the second soak did not say why it was refused"
[ ! -s "$work/second.out" ] || fail "the second soak printed a table"
[ ! -e "$work/pids" ] || fail "the second soak started runs: $(cat "$work/pids")"

echo >&5
wait "$soak_pid"
status=$?
soak_pid=""
echo "--- the first soak: status $status"; cat "$work/first.out" "$work/first.err"
[ "$status" -eq 0 ] || fail "the first soak: status $status, expected 0"
grep -qxF "runs passed: 3 of 3" "$work/first.out" || fail "the first soak's table is not its own"
[ "$(jq -sc 'map(.class) | sort' "$work/shared/results.jsonl")" = '["pass","pass","pass"]' ] ||
  fail "results.jsonl is not the first soak's: $(cat "$work/shared/results.jsonl")"

# Refused arguments: no run, and the folder is left free (made, and taken
# away again, by the soak that was refused).
for folder in "$work/fresh" "$work/existing"; do
  [ "$folder" = "$work/fresh" ] || mkdir "$folder"
  "$root/scripts/soak.sh" --executable /bin/false --keep "$folder" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$folder: status $status for arguments the executable rejects, expected 2"
  if [ "$folder" = "$work/fresh" ]; then
    [ ! -e "$folder" ] || fail "a refused soak left the folder it made: $(ls -A "$folder")"
  else
    [ -d "$folder" ] && [ -z "$(ls -A "$folder")" ] || fail "a refused soak changed a folder it found"
  fi
done
end_test
