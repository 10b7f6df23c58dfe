#!/usr/bin/env bash
# Builds the product alone (no tests) and runs stream_hook_race against the
# bundled nelk, with the arguments given; exits with its status.
# Usage: scripts/run.sh [--windows] [ARGS...]
# On a fresh Debian 12 machine it first installs what the build needs (as
# root, or through sudo). Build output goes to a log that is shown only when
# the build fails, so what you see is the executable's own output.
set -uo pipefail
cd "$(dirname "$0")/.."

target=linux
if [ "${1:-}" = "--windows" ]; then
  target=windows
  shift
fi

packages=(cmake ninja-build g++ nlohmann-json3-dev libncurses-dev)
[ "$target" = windows ] && packages+=(g++-mingw-w64-x86-64 wine64)
scripts/ensure-packages.sh "${packages[@]}" || exit 1

build_dir="build/run-$target"
log="$build_dir.log"
mkdir -p build
if ! { cmake --preset "$target" -B "$build_dir" -DBUILD_TESTING=OFF &&
       cmake --build "$build_dir" --target stream_hook_race nelk; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "scripts/run.sh: the build failed (log: $log)" >&2
  exit 1
fi

program="$build_dir/bin/stream_hook_race"
if [ "$target" = linux ]; then
  exec "$program" "$@"
fi
status=0
cmake/wine-run.sh "$program.exe" "$@" || status=$?
scripts/wine-stop.sh >/dev/null 2>&1
exit "$status"
