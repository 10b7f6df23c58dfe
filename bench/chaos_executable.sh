#!/usr/bin/env bash
# The path of the chaos build of the check that scripts/soak.sh --chaos
# makes for the bundled nelk (or NELK_PATH's): the check built by
# scripts/run.sh against the tool's chaos wrapper. For the benchmarks,
# which run it with --executable once a chaos soak has built it.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool=${NELK_PATH:-$root/build/run-linux/bin/nelk}
wrapper=$(cd "$root/scripts" && python3 -c 'import sys; from soak_runner import chaos_build; print(chaos_build.wrapper_path(sys.argv[1]))' "$tool")
program="$root/build/run-linux-own-$(printf '%s' "$wrapper" | sha256sum | cut -c1-12)/bin/stream_hook_race"
[ -x "$program" ] || { echo "no chaos build at $program (a chaos soak makes it)" >&2; exit 1; }
echo "$program"
