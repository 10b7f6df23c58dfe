#!/usr/bin/env bash
# Builds the product alone (no tests) and runs stream_hook_race with the
# arguments given; exits with its status. The executable runs in the
# caller's directory, so relative paths among the arguments (--logfile
# mylog.txt) are the caller's.
# Usage: scripts/run.sh [--windows] [ARGS...]
#
# The check runs the bundled nelk, built in build/run-<target>. With NELK_PATH
# set it runs that nelk instead, built in a directory of its own,
# build/run-<target>-own-<hash of the path>, so the bundled build stays as it
# is. NELK_PATH is absolute; for --windows it is either a Windows path
# (C:\nelk\nelk.exe), used as it is, or a host path (/opt/nelk/nelk.exe),
# which is given to the build in the form Wine sees it (Z:\opt\nelk\nelk.exe).
#
# On a fresh Debian 12 machine it first installs what the build needs (as
# root, or through sudo). When something needs building, one line on standard
# error says what and where its log is; the log is shown only when the build
# fails. Otherwise all you see is the executable's own output.
#
# Exit status: the executable's; 1 when the build failed; 2 when NELK_PATH
# or RUN_BUILD_DIR is unusable.
#
# RUN_BUILD_DIR (for tests): build and run in this configured build
# directory instead (its configuration is kept and no packages are checked).
# RUN_SHOW_PROGRAM=1: build, then print the executable's path instead of
# running it (scripts/soak.sh runs it many times itself).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fail() { echo "scripts/run.sh: $1" >&2; exit 2; }

target=linux
if [ "${1:-}" = "--windows" ]; then
  target=windows
  shift
fi
suffix=""
[ "$target" = windows ] && suffix=".exe"

# The tool's path as the built program must name it, or empty for the
# bundled one.
nelk_path=""
if [ -n "${NELK_PATH:-}" ]; then
  case "$NELK_PATH" in
    /*)
      [ -f "$NELK_PATH" ] || fail "NELK_PATH names no file: $NELK_PATH"
      nelk_path="$NELK_PATH"
      # Wine sees the host's root as drive Z:.
      [ "$target" = windows ] && nelk_path="Z:${NELK_PATH//\//\\}"
      ;;
    [A-Za-z]:[\\/]*)
      [ "$target" = windows ] || fail "NELK_PATH must be an absolute path: $NELK_PATH"
      nelk_path="$NELK_PATH"
      ;;
    *) fail "NELK_PATH must be an absolute path: $NELK_PATH" ;;
  esac
fi

targets=(stream_hook_race)
if [ -n "${RUN_BUILD_DIR:-}" ]; then
  [ -z "$nelk_path" ] || fail "NELK_PATH and RUN_BUILD_DIR cannot be used together"
  build_dir="$(cd "$RUN_BUILD_DIR" 2>/dev/null && pwd)" && [ -f "$build_dir/build.ninja" ] ||
    fail "RUN_BUILD_DIR is not a configured build directory: $RUN_BUILD_DIR"
  grep -q '^NELK_PATH:[A-Z]*=$' "$build_dir/CMakeCache.txt" && targets+=(reference_nelk)
  what="stream_hook_race"
else
  "$root/scripts/ensure-packages.sh" --preset "$target" || exit 1
  if [ -z "$nelk_path" ]; then
    build_dir="$root/build/run-$target"
    targets+=(reference_nelk)
    # The leash of scripts/soak.sh --chaos, which runs on Linux only.
    [ "$target" = linux ] && targets+=(chaos_leash)
    what="stream_hook_race and the bundled nelk"
  else
    build_dir="$root/build/run-$target-own-$(printf '%s' "$nelk_path" | sha256sum | cut -c1-12)"
    what="stream_hook_race for $nelk_path"
  fi
fi
log="$build_dir.log"

# Configured for this tool already? Then ninja's dry run says whether
# anything is out of date; it also sees a change to the CMake files, which
# makes the build configure itself again.
configure=true
if [ -f "$build_dir/build.ninja" ] &&
   { [ -n "${RUN_BUILD_DIR:-}" ] || grep -qxF "NELK_PATH:STRING=$nelk_path" "$build_dir/CMakeCache.txt"; }; then
  configure=false
  dry_run=$(cmake --build "$build_dir" --target "${targets[@]}" -- -n 2>&1) &&
    [ "$(tail -n 1 <<<"$dry_run")" = "ninja: no work to do." ] && build=false || build=true
else
  build=true
fi

if [ "$build" = true ]; then
  echo "building $what ($target preset) in $build_dir, log in $log" >&2
  mkdir -p "$(dirname "$build_dir")"
  if ! { if [ "$configure" = true ]; then
           (cd "$root" && cmake --preset "$target" -B "$build_dir" -DBUILD_TESTING=OFF "-DNELK_PATH=$nelk_path")
         fi &&
         cmake --build "$build_dir" --target "${targets[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "scripts/run.sh: the build failed (log: $log)" >&2
    exit 1
  fi
fi

program="$build_dir/bin/stream_hook_race$suffix"
if [ "${RUN_SHOW_PROGRAM:-}" = 1 ]; then
  echo "$program"
  exit 0
fi
if [ "$target" = linux ]; then
  exec "$program" "$@"
fi
status=0
"$root/scripts/wine/run.sh" "$program" "$@" || status=$?
# Other programs (another run, a test suite) may share the Wine server:
# it is stopped only when none is running.
"$root/scripts/wine/stop.sh" --if-idle >/dev/null 2>&1
exit "$status"
