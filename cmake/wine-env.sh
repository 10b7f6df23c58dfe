# Settings shared by the Wine helper scripts (sourced, not run).
#
# One prefix per user, outside any source or build tree, so that it is
# created once (10-18 s, ~700 MB) and every build of the project reuses it.
: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/stream_hook_race/wine}"
export WINEPREFIX
: "${WINEDEBUG:=-all}"
export WINEDEBUG
# No crash debugger: with it a crashing program can report status 0.
# No Mono or Gecko: nothing here needs them and they slow the prefix set-up.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="

# Debian installs the 64-bit loader outside PATH, and its wineserver wrapper
# forces -p0; call the binaries themselves. A loader that has to start the
# server on its own then starts this one.
wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver64
export WINESERVER="$wine_server"

# Held exclusively while the server is checked, started or stopped.
wine_setup_lock="$WINEPREFIX.setup.lock"
# Held shared by every running program, exclusively while stopping, so that
# one run's clean-up does not kill the programs of another run.
wine_busy_lock="$WINEPREFIX.busy.lock"
