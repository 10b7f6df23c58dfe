"""Where the runner lives and where it was started from."""

import os

# The repository's root: scripts/soak_runner/ is two folders down.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Captured once at start, before anything could change it: paths on the
# command line are the caller's.
CALLER_DIR = os.getcwd()


def from_caller(path):
    return path if os.path.isabs(path) else os.path.join(CALLER_DIR, path)


def script(*parts):
    return os.path.join(ROOT, "scripts", *parts)
