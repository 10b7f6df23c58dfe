#!/usr/bin/env bash
# Under --chaos a tool call runs under strace, which detaches what it
# traces when it is killed. The check kills a listener that it gave up on
# (here one that never writes its session: info.json missing) through its
# keeper once it has ended; the keeper kills the process it was told of,
# strace, and the tool must end with it. Run here as the soak runs it, with
# a perturbation of the listener, and a listener (chaos_script_tool.sh,
# held) that would never end by itself. Each wait is for a process's end
# (pidfd), bounded only so that a tool left behind fails the test rather
# than hanging it.
# Usage: soak_chaos_leftovers_test.sh CHAOS_SCRIPT_CHECK
set -u
check=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
mkdir "$work/tmp"
trap 'rm -rf "$work"' EXIT
fail() { echo "soak_chaos_leftovers_test: $1" >&2; exit 1; }
injector=$(command -v strace) || fail "strace is not installed"

TMPDIR="$work/tmp" CHAOS_SCRIPT_LISTENER=hold CHAOS_SCRIPT_NELK=/nonexistent \
  SOAK_CHAOS="listen read,write 1 1000" SOAK_CHAOS_LOG="$work/chaos" SOAK_CHAOS_INJECTOR="$injector" \
  "$check" >"$work/out" 2>&1
status=$?
[ "$status" -eq 101 ] || fail "the check ended with status $status, expected 101: $(cat "$work/out")"
grep -qF "info.json missing" "$work/out" || fail "the check did not fail for want of info.json: $(cat "$work/out")"
[ -n "$(ls "$work"/chaos.listen.* 2>/dev/null)" ] || fail "the listener did not run under the injector"

# The keeper (the check's "leftover-guard"), then every process whose
# environment holds the run's home: each must end.
python3 - "$work/tmp" <<'PY' || exit 1
import os, select, sys
temp = sys.argv[1]

def environ(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []

def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""

def ends(pid, what):
    try:
        fd = os.pidfd_open(pid)
    except OSError:
        return  # gone already
    poller = select.poll()
    poller.register(fd, select.POLLIN)
    if not poller.poll(30_000):
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            cmdline = f.read().replace(b"\0", b" ").decode(errors="replace")
        sys.exit(f"soak_chaos_leftovers_test: {what} {pid} ({cmdline}) is still running")
    os.close(fd)

pids = [int(p) for p in os.listdir("/proc") if p.isdigit()]
for pid in pids:
    if comm(pid) == "leftover-guard" and f"TMPDIR={temp}".encode() in environ(pid):
        ends(pid, "the keeper")
for pid in pids:
    if any(v.startswith(f"QEV_HOME={temp}/".encode()) for v in environ(pid)):
        ends(pid, "the tool's process")
left = os.listdir(temp)
if left:
    sys.exit(f"soak_chaos_leftovers_test: left in the temporary folder: {left}")
PY
echo "soak_chaos_leftovers_test: ok"
