#!/bin/bash
# Runs one program of the Windows build under Wine: the emulator that CMake
# and CTest put in front of every test and every test listing.
#
# The first Wine program of a session starts the wine server and Wine's
# services, and they inherit its standard streams. Under CTest those are
# pipes, held open for seconds after the program ends (or for good with a
# server that stays up), so every test would wait on them. The server and the
# services are therefore started here first, on /dev/null, and the program
# runs once they are up. Its standard error passes through a relay (below)
# so that no Windows child it leaves running can hold CTest's pipe either.
set -euo pipefail
# Unlike the other scripts, a failing step of the script's own ends it (-e):
# it says which, so that its status is not taken for the program's.
trap 'echo "wine/run.sh: line $LINENO failed with status $?" >&2' ERR
. "$(dirname "$0")/env.sh"
if [ -z "$wine_loader" ]; then
    echo "wine/run.sh: Wine not found (no wine64 or wine on PATH, no /usr/lib/wine/wine64)" >&2
    exit 1
fi

# How long the server stays up once no program runs; scripts/wine/stop.sh
# (and the CTest clean-up) end it sooner.
idle_seconds=30

# Every Wine program runs with the kernel's address-space randomization off
# (its Windows children inherit that). Debian's Wine comes without the
# preloader that reserves the fixed addresses Wine needs before anything
# else is mapped, and the kernel puts the loader's heap anywhere up to 1 GB
# above the loader; about one start in several thousand that heap covers
# the fixed address of Wine's shared user data (0x7ffe0000), and Wine ends
# the program at once with status 1 ("failed to map the shared user data",
# one of its error messages). Without randomization the heap starts right
# after the loader, far below that address, every time.
wine=(setarch -R "$wine_loader")

mkdir -p "$WINEPREFIX"
exec 8>"$wine_setup_lock"
flock 8

if [ ! -f "$WINEPREFIX/.prefix-ready" ]; then
    echo "wine/run.sh: creating the Wine prefix $WINEPREFIX (once, takes a while)" >&2
    "$wine_server" -p"$idle_seconds" </dev/null >/dev/null 2>&1 8>&- || true
    # Started from the prefix so that no service keeps a build directory as
    # its working directory.
    (cd "$WINEPREFIX" && "${wine[@]}" wineboot.exe --init) \
        </dev/null >"$WINEPREFIX/.prefix-create.log" 2>&1 8>&-
    touch "$WINEPREFIX/.prefix-ready"
fi

# Status 0: this call started the server (2: one was running already). A new
# server session boots Wine's services with the first program; let a program
# with no streams be that one.
server_status=0
"$wine_server" -p"$idle_seconds" </dev/null >/dev/null 2>&1 8>&- || server_status=$?
if [ "$server_status" -eq 0 ]; then
    (cd "$WINEPREFIX" && "${wine[@]}" cmd.exe /c exit) </dev/null >/dev/null 2>&1 8>&-
fi

# The program counts as running from here on, before the setup lock is let
# go: a stop that takes the setup lock next then finds it running and waits
# for it (or, with --if-idle, leaves the server up) instead of ending the
# server under a program that is about to start.
exec 9>"$wine_busy_lock"
flock -s 9
exec 8>&-

# Wine gives every Windows process it starts the Unix standard error of its
# parent, whatever the process's own Windows handles are. A child that
# outlives the program (a listener left running by a failed check, say)
# would keep CTest's output pipe open, and CTest would wait for it until the
# test's timeout. The program's standard error therefore goes through a
# relay that is ended once the program has ended. The relay holds the
# coprocess's output pipe (its descriptor 3) while it runs, so this shell
# sees when it is done.
coproc RELAY { exec cat 3>&1 >&2 9>&-; }
relay_pid=$RELAY_PID
# Bash closes a coprocess's descriptors when it reaps it; copies stay open.
exec {relay_in}>&"${RELAY[1]}" {relay_done}<&"${RELAY[0]}"
coproc_in=${RELAY[1]} coproc_out=${RELAY[0]}
exec {coproc_in}>&- {coproc_out}<&-

# The shell stays as the program's parent and holds the shared lock itself
# (neither the relay nor the program gets it), for the same reason: a child
# left running would otherwise hold it long after the program ended.
# The server's process ids around it tell a failure of the program from one
# of its session: a server that was stopped or replaced meanwhile ended the
# program from outside (with status 1 if it was waiting for something),
# which the program itself cannot say. Only this prefix's server counts,
# not those of other prefixes: it works in a folder named after the
# prefix's device and inode.
server_name=${wine_server##*/}
server_folder=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
prefix_server() {
    local pid folder ids=""
    for pid in $(pgrep -x "$server_name" || true); do
        folder=$(readlink "/proc/$pid/cwd" || true)
        [ "${folder##*/}" != "$server_folder" ] || ids="$ids${ids:+,}$pid"
    done
    printf '%s' "$ids"
}
server_before=$(prefix_server)
status=0
"${wine[@]}" "$@" 2>&"$relay_in" {relay_in}>&- {relay_done}<&- 9>&- || status=$?
if [ "$status" -ne 0 ] && server_after=$(prefix_server) && [ "$server_after" != "$server_before" ]; then
    echo "wine/run.sh: status $status, and the wine server changed while the program ran (${server_before:-none} before, ${server_after:-none} after)" >&"$relay_in"
fi
exec 9>&- {relay_in}>&-

# Whatever the program wrote is in the pipe already: the relay passes it on
# and ends at once (read sees the end of its output pipe), unless a leftover
# child still holds the pipe; then it is given a second (read times out).
relay_state=0
read -r -t 1 -u "$relay_done" _ || relay_state=$?
if [ "$relay_state" -gt 128 ]; then
    kill "$relay_pid" 2>/dev/null || true
fi
exit "$status"
