#!/usr/bin/env bash
# The soak runner: runs stream_hook_race many times to catch a race that is
# lost only now and then. `scripts/soak.sh --help` tells how; the runner
# itself is scripts/soak.py, its parts in scripts/soak_runner/. Debian's
# own Python comes first, since the packages it may install (matplotlib,
# for the picture) are Debian's.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  "$(dirname "$0")/ensure-packages.sh" python3 || exit 1
fi
exec "$python" "$(dirname "$0")/soak.py" "$@"
