"""What the runner writes: the table and the kept folder on standard
output, its own remarks and the progress on standard error. A stream that
cannot be written (closed by `soak.sh | head -1`, a full disk) costs what
was to be written there, never the soak or its exit status."""

import os
import sys


def write(stream, text):
    try:
        stream.write(text)
        stream.flush()
    except OSError:
        lost(stream)


def write_bytes(stream, data):
    """Bytes as they are (a child's own output)."""
    try:
        stream.flush()
        stream.buffer.write(data)
        stream.buffer.flush()
    except OSError:
        lost(stream)


def lost(stream):
    """Sends the rest of a stream that failed to the null device, so that
    neither a later write nor the flush at exit fails again."""
    try:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, stream.fileno())
        os.close(null)
    except OSError:
        pass


def say(text):
    write(sys.stderr, f"soak.sh: {text}\n")


def print_lines(lines):
    write(sys.stdout, "".join(line + "\n" for line in lines))
