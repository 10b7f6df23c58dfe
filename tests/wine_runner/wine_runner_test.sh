#!/usr/bin/env bash
# cmake/wine-run.sh with a stand-in loader and server (shell scripts that
# log what they are asked to do): the server it starts has no idle time of
# its own, since one that ends by itself can be going away just as a program
# connects; the idle stop ends it instead, never while a program runs, and
# goes away with the server. Host-only: no Wine needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cleanup() {
  # Ends the idle stop if a check failed before the server was stopped.
  rm -f "$work/running"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The server: "-p..." starts it (status 2 when it runs already), "-k" ends
# it, "-w" waits until it has ended. Every call is logged.
cat >"$work/server" <<'SERVER'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/server.log"
case "$1" in
  -p*) [ -e "$FAKE/running" ] && exit 2; touch "$FAKE/running" ;;
  -k) rm -f "$FAKE/running" ;;
  -w) echo "$PPID" >>"$FAKE/waiters"; while [ -e "$FAKE/running" ]; do sleep 0.05; done ;;
esac
exit 0
SERVER
# The loader: runs "gate" until the test writes a line to the gate fifo,
# then notes whether the server was still up; anything else is a boot.
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/loader.log"
if [ "$1" = gate ]; then
  echo started >"$FAKE/started"
  read -r _ <"$FAKE/gate"
  [ -e "$FAKE/running" ] || echo "server gone while a program ran" >>"$FAKE/loader.log"
fi
exit 0
LOADER
chmod +x "$work/server" "$work/loader"
mkfifo "$work/gate" "$work/started"

export FAKE=$work WINEPREFIX=$work/prefix WINE_LOADER=$work/loader WINE_SERVER=$work/server
export WINE_IDLE_SECONDS=1
runner=$root/cmake/wine-run.sh

# Waits up to 60 s for the command given to succeed.
wait_for() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
server_down() { [ ! -e "$work/running" ]; }

# 1. The first run creates the prefix; the server it starts persists.
"$runner" hello 2>/dev/null
[ "$(head -n 1 "$work/server.log")" = "-p" ] ||
  fail "the server was started as '$(head -n 1 "$work/server.log")', not with no idle time of its own ('-p')"

# 2. Once the idle time has passed with no program, the server is stopped.
wait_for server_down || fail "the server was not stopped after its idle time"
grep -qx -- "-k" "$work/server.log" || fail "the server ended without being stopped"

# 3. A program that runs longer than the idle time keeps the server: it is
# stopped only after the program has ended.
: >"$work/server.log"
"$runner" gate 2>/dev/null &
runner_pid=$!
read -r _ <"$work/started"
[ "$(head -n 1 "$work/server.log")" = "-p" ] || fail "the second server was started as '$(head -n 1 "$work/server.log")'"
# Two idle times and more pass while the program runs.
sleep 3
grep -qx -- "-k" "$work/server.log" && fail "the server was stopped while a program ran"
echo go >"$work/gate"
wait "$runner_pid" || fail "wine-run.sh failed: $?"
grep -q "server gone" "$work/loader.log" && fail "the server was gone while a program ran"
wait_for server_down || fail "the server was not stopped after the program ended"

# 4. A server stopped by someone else (scripts/wine-stop.sh) takes the idle
# stop with it. The idle stop's first call of the server is its wait for the
# server's end: the caller noted there is the idle stop.
: >"$work/waiters"
WINE_IDLE_SECONDS=3600 "$runner" hello 2>/dev/null
wait_for test -s "$work/waiters" || fail "no idle stop waits for the server"
"$root/scripts/wine-stop.sh"
idle_stop=$(head -n 1 "$work/waiters")
gone() { ! kill -0 "$idle_stop" 2>/dev/null; }
wait_for gone || fail "the idle stop outlived the server"
echo "wine runner: all checks passed"
