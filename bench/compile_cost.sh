#!/usr/bin/env bash
# Compile cost of test registration: one generated file of 1,000 trivial
# registered tests, with our markers and with doctest, each compiled by g++
# at -O2 (-std=c++20 -c). Measures compile CPU time (user + sys) and keeps
# the best of RUNS runs (default 3) of each, to damp the noise of a busy
# machine. Installs Debian's doctest-dev when it is missing and we are root.
# Usage: bench/compile_cost.sh [RUNS]
# The last line is: ratio=R (ours / doctest; the target is R <= 1.0)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
count=1000
flags=(-std=c++20 -O2 -c)

if [ ! -f /usr/include/doctest/doctest.h ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "doctest-dev is missing; install it (apt-get install doctest-dev) or run as root" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends doctest-dev >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/compile_cost/generate.sh ours "$count" >"$work/ours.cpp"
bench/compile_cost/generate.sh doctest "$count" >"$work/doctest.cpp"

# cpu_seconds NAME ARGS...: compiles the NAME file once, prints "total user sys".
cpu_seconds() {
  local name=$1
  shift
  local TIMEFORMAT='%3U %3S' user sys
  if ! { time g++ "${flags[@]}" "$@" -o "$work/$name.o" "$work/$name.cpp" 2>"$work/$name.log"; } 2>"$work/$name.time"; then
    cat "$work/$name.log" >&2
    echo "compiling the $name file failed" >&2
    exit 1
  fi
  read -r user sys <"$work/$name.time"
  awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f %s %s\n", u + s, u, s }'
}

# keep_least CURRENT CANDIDATE: the one of the two "total user sys" lines
# with the smaller total.
keep_least() {
  if [ -z "$1" ] || awk -v c="${2%% *}" -v b="${1%% *}" 'BEGIN { exit !(c < b) }'; then echo "$2"; else echo "$1"; fi
}

# The runs alternate between the two files so that both meet the same load.
# Ours gets the public headers alone and a package root, as a user's build
# has them, so the markers strip it as they do there.
ours_best=""
doctest_best=""
for ((run = 0; run < runs; run++)); do
  sample=$(cpu_seconds ours -I"$root/harness/include" "-DHARNESS_PACKAGE_ROOT=\"$root/\"")
  ours_best=$(keep_least "$ours_best" "$sample")
  sample=$(cpu_seconds doctest)
  doctest_best=$(keep_least "$doctest_best" "$sample")
done
read -r ours ours_user ours_sys <<<"$ours_best"
read -r doctest doctest_user doctest_sys <<<"$doctest_best"

echo "compile CPU of $count registered tests, g++ $(g++ -dumpfullversion) ${flags[*]}, best of $runs runs:"
printf '  %-8s %8s s  (user %s + sys %s)\n' ours "$ours" "$ours_user" "$ours_sys"
printf '  %-8s %8s s  (user %s + sys %s)\n' doctest "$doctest" "$doctest_user" "$doctest_sys"
awk -v o="$ours" -v d="$doctest" 'BEGIN { printf "ratio=%.2f\n", o / d }'
