# What the tests that run scripts/soak.sh with the stand-in (standin.sh)
# share; sourced by them in place of the shell tests' preamble, which it
# sources. Besides what that sets, it sets standin, and makes the work
# folder the stand-in's STANDIN_DIR too (with the fifo "never", which
# nobody writes); at the end it kills the soak.sh the test started in the
# background ($soak_pid) and every stand-in still running, and removes the
# work folder.
. "$(dirname "$0")/../support/shell_test.sh"
standin="$root/tests/soak/standin.sh"
export STANDIN_DIR="$work"
mkfifo "$work/never"
soak_pid=""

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
