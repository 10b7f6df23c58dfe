"""Ctrl-C and SIGTERM, from the start of a soak to its table: the first
one is kept, and a pipe becomes readable, so that every wait of the soak
(for the build, the --list check, the runs) can wait for it too."""

import os
import signal

SIGNALS = (signal.SIGINT, signal.SIGTERM)


class Interrupted(Exception):
    """The soak was interrupted before its runs: nothing is left to show."""


class Interrupts:
    def __init__(self):
        self.received = None
        self.fd, write_end = os.pipe()
        os.set_blocking(self.fd, False)
        os.set_blocking(write_end, False)
        signal.set_wakeup_fd(write_end, warn_on_full_buffer=False)
        for number in SIGNALS:
            # A signal ignored when the soak started stays ignored, as
            # shells and make keep it; by a handler that does nothing
            # rather than by SIG_IGN, which the runs would inherit, and the
            # soak ends a run by SIGINT.
            ignored = signal.getsignal(number) is signal.SIG_IGN
            signal.signal(number, self.ignore if ignored else self.receive)

    def receive(self, number, _frame):
        if self.received is None:
            self.received = number

    def ignore(self, _number, _frame):
        pass

    def drain(self):
        """Empties the pipe once its wake-up has been seen."""
        try:
            while os.read(self.fd, 512):
                pass
        except BlockingIOError:
            pass

    def hold_off(self):
        """No further interrupt cuts the soak short: from here on it only
        prints the table of what it has."""
        for number in SIGNALS:
            signal.signal(number, signal.SIG_IGN)

    def end_by_signal(self):
        """Ends the process as the interrupt ends a program, so that a
        calling script stops too."""
        signal.signal(self.received, signal.SIG_DFL)
        os.kill(os.getpid(), self.received)
