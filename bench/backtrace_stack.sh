#!/usr/bin/env bash
# The stack that each half of a failure report's backtrace takes
# (platform/backtrace.hpp), measured on painted thread stacks by
# bench/backtrace_stack/measure.cpp: the walk of the stack, which runs on the
# thread that raised the failure, and the description of its frames
# (symbols, and source lines from libdw), the first in the process and a
# later one. platform::describing_stack, the helper thread's stack, must be
# well above the first description. Linux only: the figure is libdw's.
# Usage: bench/backtrace_stack.sh
# The last line is: walk_bytes=W first_description_bytes=F
#   later_description_bytes=L frames=N
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench-backtrace-stack
log=$build.log
mkdir -p build
if ! { cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target backtrace_stack --parallel "$(nproc)"
     } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench/backtrace_stack.sh: the build failed (log: $log)" >&2
  exit 1
fi
"$build/bin/backtrace_stack"
