#!/usr/bin/env bash
# How often a Wine program fails to start at all, with the kernel's
# address-space randomization on and with it off (`setarch -R`, as
# scripts/wine/run.sh starts every program). Each start is Wine's own
# `cmd.exe /c exit`, which fails only if Wine itself does. With
# randomization on, the loader's heap lands anywhere in the gigabyte above
# the loader, and now and then over the fixed address of Wine's shared user
# data: the program ends at once with status 1 ("failed to map the shared
# user data"). The heap's place in a few starts of each kind is shown too.
# Uses a Wine prefix of its own, so that nothing else running is disturbed.
# Usage: bench/wine_starts.sh [STARTS]   (per kind, default 8000)
#   environment: PARALLEL (loops at once, default: the processors)
# The last lines are: randomized_failed=N of M and unrandomized_failed=N of M
set -uo pipefail
cd "$(dirname "$0")/.."
starts=${1:-8000}
parallel=${PARALLEL:-$(nproc)}
case "$starts$parallel" in
  *[!0-9]*) echo "wine_starts.sh: STARTS and PARALLEL are whole numbers" >&2; exit 2 ;;
esac
[ "$parallel" -ge 1 ] || parallel=1

scripts/ensure-packages.sh --preset windows || exit 1
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
. scripts/wine/env.sh
[ -n "$wine_loader" ] || { echo "wine_starts.sh: no Wine" >&2; exit 1; }
trap 'kill $(jobs -p) 2>/dev/null; "$wine_server" -k 2>/dev/null; rm -rf "$work"' EXIT

echo "== a Wine prefix of its own"
# One server for every start, up until the end.
mkdir -p "$WINEPREFIX"
"$wine_server" -p
scripts/wine/run.sh cmd.exe /c exit 2>/dev/null || { echo "wine_starts.sh: the prefix could not be made" >&2; exit 1; }

# KIND (randomized|unrandomized) COUNT: one loop of starts; the status and
# first line of standard error of each failed start go to $work/KIND.failed.
starts_of() {
  local kind=$1 count=$2 i status err="$work/err.$BASHPID"
  local -a runner=()
  [ "$kind" = unrandomized ] && runner=(setarch -R)
  for ((i = 0; i < count; i++)); do
    status=0
    "${runner[@]}" "$wine_loader" cmd.exe /c exit </dev/null >/dev/null 2>"$err" || status=$?
    [ "$status" -eq 0 ] || echo "status $status: $(head -n 1 "$err")" >>"$work/$kind.failed"
  done
}

# KIND: where the loader's heap is, in a few starts.
heaps_of() {
  local kind=$1 i pid
  local -a runner=()
  [ "$kind" = unrandomized ] && runner=(setarch -R)
  mkfifo "$work/hold"
  for i in 1 2 3 4 5; do
    # cmd.exe waits on its standard input, the fifo, until the fifo's writer
    # ends; its heap is read meanwhile.
    "${runner[@]}" "$wine_loader" cmd.exe <"$work/hold" >/dev/null 2>&1 &
    pid=$!
    exec 3>"$work/hold"
    # The shell's fork and setarch run first: the heap is the loader's
    # once the loader is the process's program.
    for _ in $(seq 1 50); do
      [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$wine_loader")" ] &&
        grep -q '\[heap\]' "/proc/$pid/maps" 2>/dev/null && break
      sleep 0.1
    done
    echo "  heap at 0x$(grep -m 1 '\[heap\]' "/proc/$pid/maps" 2>/dev/null | cut -d - -f 1)"
    exec 3>&-
    wait "$pid" 2>/dev/null
  done
  rm -f "$work/hold"
}

echo "== shared user data at 0x7ffe0000; loader at $(readelf -lW "$wine_loader" 2>/dev/null | awk '$1 == "LOAD" { print $3; exit }')"
for kind in randomized unrandomized; do
  echo "$kind:"
  heaps_of "$kind"
done

declare -A failed
for kind in randomized unrandomized; do
  echo "== $starts starts, $kind, $parallel at once"
  : >"$work/$kind.failed"
  start=$EPOCHREALTIME
  for ((loop = 0; loop < parallel; loop++)); do
    starts_of "$kind" $(((starts + loop) / parallel)) &
  done
  wait
  sort "$work/$kind.failed" | uniq -c
  echo "  $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }') s"
  failed[$kind]=$(wc -l <"$work/$kind.failed")
done
echo "randomized_failed=${failed[randomized]} of $starts"
echo "unrandomized_failed=${failed[unrandomized]} of $starts"
