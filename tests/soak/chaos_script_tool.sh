#!/usr/bin/env bash
# A tool given as a shell script, for the soak's --chaos tests: it runs the
# nelk that CHAOS_SCRIPT_NELK names as a child of its own, not by exec, so
# that a perturbation reaches nelk only when the injector follows the
# script's children. With CHAOS_SCRIPT_LISTENER=hold the listener holds
# instead, writing nothing, in the script's own process: a listener that
# never ends by itself.
if [ "${1-}" = poll ] && [ "${CHAOS_SCRIPT_LISTENER-}" = hold ]; then
  exec sleep 3600
fi
"${CHAOS_SCRIPT_NELK:?}" "$@"
exit $?
