#!/usr/bin/env bash
# scripts/soak.sh with a standard output that is closed before the table
# comes (`soak.sh | head -1` once head has gone): the table is lost, the
# exit status is still the verdict's (0 for passes, 1 for a failure), for
# --merge and --help too, and nothing is said of the closed stream. The
# stand-in (standin.sh) is put in front of every run.
# Usage: soak_output_test.sh EXECUTABLE [--windows]
. "$(dirname "$0")/standin_setup.sh"
executable=$1
shift
executable=$(realpath "$executable")
# --merge draws its picture in the current folder.
cd "$work" || exit 1

# Runs a command with its standard output a pipe whose reading end is
# closed, its standard error in $work/err; its status lands in $status.
closed_stdout() {
  python3 -c '
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
sys.exit(subprocess.run(sys.argv[1:], stdout=write_end).returncode)' "$@" 2>"$work/err"
  status=$?
  echo "--- $*: status $status"; cat "$work/err"
}

cases=(
  "0|pass|--runs 2 --keep $work/passed"
  "1|fail pass|--runs 2 --keep $work/failed"
  "0||--merge $work/passed"
  "1||--merge $work/passed $work/failed"
  "0||--help"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r want_status plan options <<<"$entry"
  read -r -a options <<<"$options"
  # A soak runs this build, with the platform's flag.
  [ "${options[0]}" != --runs ] || options+=(--executable "$executable" "$@")
  STANDIN_PLAN=$plan SOAK_WRAPPER="$standin" closed_stdout "$root/scripts/soak.sh" "${options[@]}"
  [ "$status" -eq "$want_status" ] || fail "${options[*]}: status $status, expected $want_status"
  ! grep -qiE "traceback|broken pipe|exception" "$work/err" || fail "${options[*]}: a word on the closed output"
done
end_test
