# Settings shared by the Wine helper scripts (sourced, not run).
#
# One prefix per user, outside any source or build tree, so that it is
# created once (10-18 s, ~700 MB) and every build of the project reuses it.
: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/stream_hook_race/wine}"
export WINEPREFIX
# Wine's own error messages stay on, every other kind of its messages off: a
# program that Wine cannot start or that it ends itself (a library not
# found, a failed start of its process) then says why. With every message
# off, such a program just ends with a failure status and says nothing,
# which reads as the program's own failure.
: "${WINEDEBUG:=-all,err+all}"
export WINEDEBUG
# No crash debugger: with it a crashing program can report status 0.
# No Mono or Gecko: nothing here needs them and they slow the prefix set-up.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="

# The loader: wine64 or wine on PATH, else where Debian's wine64 package puts
# it (outside PATH). Empty when there is no Wine; WINE_LOADER overrides.
wine_loader=${WINE_LOADER:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}
[ -x "$wine_loader" ] || wine_loader=
# The server: Debian's own binary first, as its wineserver wrapper forces
# -p0 (no idle time); otherwise the one beside the loader, or on PATH. A
# loader that has to start the server on its own then starts this one.
wine_server=
if [ -n "$wine_loader" ]; then
    for candidate in /usr/lib/wine/wineserver64 "${wine_loader%/*}/wineserver64" "${wine_loader%/*}/wineserver"; do
        if [ -x "$candidate" ]; then
            wine_server=$candidate
            break
        fi
    done
    [ -n "$wine_server" ] || wine_server=$(command -v wineserver || true)
fi
export WINESERVER="$wine_server"

# Held exclusively while the server is checked, started or stopped.
wine_setup_lock="$WINEPREFIX.setup.lock"
# Held shared by every running program, exclusively while stopping, so that
# one run's clean-up does not kill the programs of another run.
wine_busy_lock="$WINEPREFIX.busy.lock"
