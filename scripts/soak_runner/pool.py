"""The runs in flight: each a child process in a process group of its own
(the check and its tools), watched through a pidfd, its standard output
and error in files of the work folder."""

import dataclasses
import os
import select
import signal
import subprocess
import time

from .command import exit_status
from .paths import ROOT


@dataclasses.dataclass
class Flight:
    run: int
    process: subprocess.Popen
    # time.monotonic_ns() when it started.
    started_ns: int
    pidfd: int
    # Set once it has ended: its status as a shell reports it.
    status: int | None = None


class Pool:
    def __init__(self, work):
        self.work = work
        self.in_flight = {}  # pid -> Flight

    def __len__(self):
        return len(self.in_flight)

    def output(self, run, kind):
        """Where a run's standard output ("out") or error ("err") goes."""
        return os.path.join(self.work, f"{run}.{kind}")

    def start(self, run, command, env):
        with open(self.output(run, "out"), "wb") as out, open(self.output(run, "err"), "wb") as err:
            process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       cwd=ROOT, process_group=0)
        self.in_flight[process.pid] = Flight(run, process, time.monotonic_ns(), os.pidfd_open(process.pid))

    def interrupt(self):
        """Passes SIGINT on to every run in flight: runs sit in process
        groups of their own, so an interrupt reaches only this process, and
        the check cleans up after itself."""
        for pid in self.in_flight:
            try:
                os.killpg(pid, signal.SIGINT)
            except OSError:
                pass

    def wait(self, timeout):
        """The runs that have ended, reaped, once one has; none when the
        timeout (seconds, or None for no limit) is reached first."""
        by_fd = {flight.pidfd: pid for pid, flight in self.in_flight.items()}
        ready, _, _ = select.select(list(by_fd), [], [], timeout)
        ended = []
        for fd in ready:
            flight = self.in_flight.pop(by_fd[fd])
            os.close(flight.pidfd)
            _, wait_status = os.waitpid(flight.process.pid, 0)
            flight.process.returncode = os.waitstatus_to_exitcode(wait_status)
            flight.status = exit_status(wait_status)
            ended.append(flight)
        return ended
