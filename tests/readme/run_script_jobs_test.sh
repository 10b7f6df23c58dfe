#!/usr/bin/env bash
# scripts/run.sh builds with as many jobs as the processors it may use (its
# affinity mask, as taskset sets it), not ninja's default of more, whatever
# the machine has. Seen on the command lines that it gives cmake, which a
# stand-in records, so that nothing is built and no time is measured.
. "$(dirname "$0")/../support/shell_test.sh"
cd "$work" || exit 1
unset NELK_PATH NELK_FAULT

mkdir bin build
cat >bin/cmake <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_CALLS"
# A dry run (-- -n) that finds work to do.
[ "${*: -1}" = -n ] && echo "[1/1] Linking CXX executable bin/stream_hook_race"
exit 0
EOF
chmod +x bin/cmake
# A configured build directory for the bundled tool, whose build is out of
# date: the script builds, then names the program.
: >build/build.ninja
echo "NELK_PATH:STRING=" >build/CMakeCache.txt

# CPUS (a taskset list, or "all" for the process's own), then the jobs the
# build must get.
while read -r cpus; do
  if [ "$cpus" = all ]; then
    runner=()
  else
    runner=(taskset -c "$cpus")
  fi
  jobs=$("${runner[@]}" nproc)
  export CMAKE_CALLS="$work/calls-$cpus"
  : >"$CMAKE_CALLS"
  PATH="$work/bin:$PATH" RUN_BUILD_DIR="$work/build" RUN_SHOW_PROGRAM=1 \
    "${runner[@]}" "$root/scripts/run.sh" >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail_later "on processors $cpus: status $status: $(cat err.txt)"
  builds=$(grep -v -- ' -n$' "$CMAKE_CALLS" | grep -- '^--build ')
  [ -n "$builds" ] || fail_later "on processors $cpus: no build was started: $(cat "$CMAKE_CALLS")"
  while read -r build; do
    [[ " $build " == *" --parallel $jobs "* ]] ||
      fail_later "on processors $cpus ($jobs of them): the build does not get --parallel $jobs: cmake $build"
  done <<<"$builds"
done <<'CASES'
0
0,1
all
CASES

end_test
