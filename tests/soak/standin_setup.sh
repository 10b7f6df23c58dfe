# What the tests that run scripts/soak.sh with the stand-in (standin.sh)
# share; sourced by them after `set -u`. It sets root, standin and work, a
# folder of the test's own that is also the stand-in's STANDIN_DIR (with
# the fifo "never", which nobody writes), and fail; at the end it kills the
# soak.sh the test started in the background ($soak_pid) and every
# stand-in still running, and removes the work folder.
root="$(cd "$(dirname "$0")/../.." && pwd)"
standin="$root/tests/soak/standin.sh"
test_name=$(basename "$0" .sh)
work=$(mktemp -d)
export STANDIN_DIR="$work"
mkfifo "$work/never"
soak_pid=""

fail() { echo "$test_name: $1" >&2; exit 1; }

# The stand-ins of this test still running, one process id a line: found
# by their environment, never by an id kept from before, which another
# process may have taken since.
stand_ins_left() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    grep -qsF "STANDIN_DIR=$work" "$environ" && grep -qsF standin.sh "${environ%/environ}/cmdline" &&
      basename "${environ%/environ}"
  done
}

cleanup() {
  [ -z "$soak_pid" ] || { kill -KILL "$soak_pid" 2>/dev/null; wait "$soak_pid" 2>/dev/null; }
  local pid
  for pid in $(stand_ins_left); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
