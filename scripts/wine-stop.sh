#!/bin/sh
# Stops the wine server of the project's Wine prefix and every Wine process
# under it (the services included), and waits until they are gone. Programs
# that are still running through cmake/wine-run.sh are waited for first, up
# to a limit.
set -u
. "$(dirname "$0")/../cmake/wine-env.sh"

[ -d "$WINEPREFIX" ] && [ -n "$wine_server" ] || exit 0
exec 8>"$wine_setup_lock"
flock 8
exec 9>"$wine_busy_lock"
if ! flock -w 60 9; then
    echo "wine-stop.sh: Wine programs still running after 60 s; stopping them" >&2
fi
"$wine_server" -k 8>&- 9>&- 2>/dev/null
"$wine_server" -w 8>&- 9>&- 2>/dev/null
exit 0
