"""The entry: --merge, or a soak; a wrong command line is status 2."""

import os
import sys

from . import options
from .merge import merge
from .output import say, write
from .soak import soak


def main(argv):
    try:
        if argv[:1] == ["--merge"]:
            return merge(argv[1:])
        parsed = options.parse(argv, len(os.sched_getaffinity(0)) or 1, os.environ)
        if parsed is None:
            write(sys.stdout, options.usage())
            return 0
        return soak(parsed)
    except options.UsageError as error:
        say(str(error))
        return 2
    except OSError as error:
        say(str(error))
        return 2
