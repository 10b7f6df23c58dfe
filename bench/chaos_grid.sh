#!/usr/bin/env bash
# What each kind of perturbation of scripts/soak.sh --chaos does to the
# correct tool and to check_then_claim, cell by cell (bench/chaos_grid.py):
# the measurement behind the distribution that --chaos draws from
# (scripts/soak_runner/perturbation.py).
# Usage: bench/chaos_grid.sh [REPS] [PARALLEL]   (defaults 3 and 24)
#   Runs 2 x 420 cells x REPS checks; run it under taskset to see a smaller
#   machine. The cells go to build/chaos-grid.json.
set -uo pipefail
cd "$(dirname "$0")/.."
reps=${1:-3}
parallel=${2:-24}
injector=$(command -v strace) || { scripts/ensure-packages.sh strace && injector=$(command -v strace); } ||
  { echo "no strace" >&2; exit 1; }
# The chaos build, as the soak makes it: one run of a chaos soak builds it.
scripts/soak.sh --chaos --runs 1 >/dev/null 2>&1
executable=$(bench/chaos_executable.sh) || exit 1
python3 bench/chaos_grid.py "$executable" "$injector" "$reps" "$parallel" build/chaos-grid.json
