"""What the runner writes: the table and the kept folder on standard
output, its own remarks on standard error."""

import sys


def say(text):
    print(f"soak.sh: {text}", file=sys.stderr, flush=True)


def print_lines(lines):
    print("\n".join(lines), flush=True)
