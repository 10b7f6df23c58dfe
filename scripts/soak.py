#!/usr/bin/env python3
"""The soak runner behind scripts/soak.sh (which is the command to type).

Runs stream_hook_race many times, several at once, and sums the runs up in
one table. Each run's report is read here, in this process, so that the
runner costs far less per run than the check itself. Its parts are in
soak_runner/.
"""

import sys

from soak_runner.main import main

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
