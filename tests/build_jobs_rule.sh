#!/usr/bin/env bash
# Every build that a script of ours starts for its user gets as many jobs as
# the processors the script may use (--parallel "$(nproc)"), not ninja's
# default of more: the machine may be shared, or the user may have held the
# script to a few processors with taskset. A dry run (-- -n) and a listing
# of targets (--target help) build nothing and need none.
# (tests/readme/run_script_jobs_test.sh shows it for scripts/run.sh.)
. "$(dirname "$0")/support/shell_test.sh"
cd "$root" || exit 1

count=0
while IFS= read -r found; do
  line=${found#*:*:}
  case "$line" in
    *' -- -n'* | *'--target help'*) continue ;;
  esac
  count=$((count + 1))
  [[ "$line" == *'--parallel "$(nproc)"'* ]] || fail_later "a build without --parallel \"\$(nproc)\": $found"
done < <(grep -rnE --include='*.sh' --include='*.py' 'cmake --build' scripts bench fuzz | grep -vE '^[^:]+:[0-9]+: *#')

[ "$count" -gt 0 ] || fail "no build found in scripts/, bench/ or fuzz/"
end_test "$test_name: $count builds, each with the processor count"
