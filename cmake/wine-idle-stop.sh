#!/bin/bash
# Ends the wine server of the project's Wine prefix, and every Wine process
# under it, once no program has run through wine-run.sh for IDLE_SECONDS.
# Started by wine-run.sh with the server; ends by itself as soon as the
# server has ended some other way (scripts/wine-stop.sh).
#
# The server has no idle time of its own: a server that ends by itself can
# be going away just as a program connects to it, and that program then dies
# at once without running. Here the stop takes the same locks as a program
# start, so no program starts into a server that is going away.
# Usage: wine-idle-stop.sh IDLE_SECONDS
set -u
. "$(dirname "$0")/wine-env.sh"
idle_seconds=$1

"$wine_server" -w </dev/null >/dev/null 2>&1 &
server_waiter=$!

# Seconds since the last program ended (since the epoch when none has).
idle_for() {
    echo $(($(date +%s) - $(stat -c %Y "$wine_last_run" 2>/dev/null || echo 0)))
}

# Stops the server if no program runs and none has for IDLE_SECONDS;
# returns 1 when it did not.
stop_if_idle() {
    local stopped=1
    exec 8>"$wine_setup_lock" 9>"$wine_busy_lock"
    if flock -n 8 && flock -n 9 && [ "$(idle_for)" -ge "$idle_seconds" ]; then
        "$wine_server" -k 2>/dev/null
        "$wine_server" -w 2>/dev/null
        stopped=0
    fi
    exec 8>&- 9>&-
    return "$stopped"
}

while :; do
    wait_seconds=$((idle_seconds - $(idle_for)))
    if [ "$wait_seconds" -le 0 ]; then
        stop_if_idle && exit 0
        # A program runs: look again a full idle time later.
        wait_seconds=$idle_seconds
    fi
    sleep "$wait_seconds" &
    sleeper=$!
    finished=
    wait -n -p finished "$server_waiter" "$sleeper"
    # The server ended without us: nothing left to stop.
    if [ "$finished" = "$server_waiter" ]; then
        kill "$sleeper" 2>/dev/null
        exit 0
    fi
done
