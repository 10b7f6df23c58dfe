"""Progress on standard error: a bar on a terminal, otherwise a line every
10 %: of the runs, or of the time when only --duration bounds the soak;
every 100 runs when only --max-fail does."""

import sys
import time

from .output import write

UNBOUNDED_LINE_EVERY = 100


class Progress:
    def __init__(self, options, started_at):
        self.runs = options.runs
        self.duration = options.duration
        self.started_at = started_at
        self.terminal = sys.stderr.isatty()
        self.step = 0
        self.shown = False

    def update(self, finished):
        if self.runs is not None:
            fraction, step = finished / self.runs, finished * 10 // self.runs
            line = f"soak: {finished} of {self.runs} runs done"
        elif self.duration is None:
            fraction, step = 0.0, finished // UNBOUNDED_LINE_EVERY
            line = f"soak: {finished} runs done"
        else:
            elapsed = time.monotonic() - self.started_at
            fraction = min(1.0, elapsed / self.duration)
            step = int(fraction * 10)
            line = f"soak: {finished} runs done, {int(elapsed)} s of {self.duration} s"
        if self.terminal:
            width = 40
            write(sys.stderr, f"\r[{'#' * int(fraction * width):<{width}}] {finished}" +
                  (f"/{self.runs}" if self.runs is not None else " runs"))
            self.shown = True
        elif step != self.step:
            self.step = step
            write(sys.stderr, line + "\n")

    def close(self):
        if self.shown:
            write(sys.stderr, "\n")
