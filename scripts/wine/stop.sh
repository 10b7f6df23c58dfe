#!/bin/sh
# Stops the wine server of the project's Wine prefix and every Wine process
# under it (the services included), and waits until they are gone. Programs
# that are still running through scripts/wine/run.sh are waited for first, up
# to a limit.
#
# With --if-idle it stops nothing while such a program runs, and returns at
# once: for a script that ends its own Wine session (scripts/run.sh) while
# other programs, another run's tests say, may still need the server. The
# server then ends by itself once idle.
set -u
. "$(dirname "$0")/env.sh"

[ -d "$WINEPREFIX" ] && [ -n "$wine_server" ] || exit 0
exec 8>"$wine_setup_lock"
flock 8
exec 9>"$wine_busy_lock"
if [ "${1:-}" = --if-idle ]; then
    flock -n 9 || exit 0
elif ! flock -w 60 9; then
    echo "wine/stop.sh: Wine programs still running after 60 s; stopping them" >&2
fi
"$wine_server" -k 8>&- 9>&- 2>/dev/null
"$wine_server" -w 8>&- 9>&- 2>/dev/null
exit 0
