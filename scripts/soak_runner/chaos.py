"""The perturbation of each run under --chaos: drawn (or, for --replay,
the kept one), handed to the chaos wrapper through the run's environment,
and what it delayed read back from the injector's logs when the run has
ended."""

import glob
import os

from .perturbation import COMMANDS, delayed_calls, draw


class Chaos:
    def __init__(self, injector, seed, work, replayed=None, replayed_class=None):
        self.injector = injector
        self.seed = seed
        self.work = work
        # For --replay: the perturbation every run repeats, and the class of
        # the run it is kept from.
        self.replayed = replayed
        self.replayed_class = replayed_class

    def perturbation(self, run):
        return self.replayed if self.replayed is not None else draw(self.seed, run)

    def log_prefix(self, run):
        return os.path.join(self.work, f"{run}.chaos")

    def environment(self, run):
        """What the wrapper reads: the perturbation, where to log, and the
        injector."""
        return {"SOAK_CHAOS": self.perturbation(run).environment(), "SOAK_CHAOS_LOG": self.log_prefix(run),
                "SOAK_CHAOS_INJECTOR": self.injector}

    def record(self, run):
        """The run's "chaos" object: its perturbation, and the calls delayed
        in each command that ran under the injector (from its logs, which
        are removed)."""
        delayed = {}
        prefix = self.log_prefix(run)
        for path in sorted(glob.glob(glob.escape(prefix) + ".*")):
            command = os.path.basename(path)[len(os.path.basename(prefix)) + 1:].rsplit(".", 1)[0]
            if command in COMMANDS:
                with open(path, encoding="utf-8", errors="replace") as lines:
                    delayed[command] = delayed.get(command, 0) + delayed_calls(lines)
            os.remove(path)
        return dict(self.perturbation(run).record(), delayed=delayed)
