"""The soak's child processes: the runs in flight, and before them the
build and the --list check. Each is watched through a pidfd, its output
in files; one wait covers them all and the interrupt pipe.

A run sits in a process group of its own (the check and its tools), so
that an interrupt reaches only this process, which passes it on, and so
that ending a run ends its tools too. A run told to end gets SIGINT, on
which the check cleans up after itself (removes its sandbox home, ends its
tools), and SIGKILL if it is still there GRACE_S later."""

import contextlib
import dataclasses
import math
import os
import select
import signal
import subprocess
import time

from .command import exit_status

# Time enough for the check's clean-up, under Wine on a loaded machine too.
GRACE_S = 10


@dataclasses.dataclass
class Flight:
    key: int
    process: subprocess.Popen
    pidfd: int
    # time.monotonic_ns() when it started.
    started_ns: int
    # Whether it sits in a process group of its own, which is what a signal
    # to end it goes to.
    own_group: bool
    # When it is to be told to end, if it has not ended by then: its limit,
    # in time.monotonic_ns(), or None.
    limit_ns: int | None = None
    # When it was told to end, or None; and whether it was killed since.
    told_ns: int | None = None
    killed: bool = False
    # Whether the soak's interrupt was passed on to it while it ran, and
    # whether it was told to end for running past its limit.
    interrupted: bool = False
    timed_out: bool = False
    # Set once it has ended: its status as a shell reports it.
    status: int | None = None

    def due_ns(self):
        """When the pool is next to act on it, or None: tell it to end at its
        limit, kill it GRACE_S after it was told."""
        if self.killed:
            return None
        if self.told_ns is not None:
            return self.told_ns + GRACE_S * 1_000_000_000
        return self.limit_ns

    def signal(self, number):
        try:
            if self.own_group:
                os.killpg(self.process.pid, number)
            else:
                self.process.send_signal(number)
        except OSError:
            pass


class Pool:
    def __init__(self, interrupts):
        self.interrupts = interrupts
        self.in_flight = {}  # pidfd -> Flight

    def __len__(self):
        return len(self.in_flight)

    def flights(self):
        return list(self.in_flight.values())

    def start(self, key, command, env, cwd, stdout, stderr, stdin=subprocess.DEVNULL, own_group=True, limit_s=None):
        """Starts a child; stdout and stderr are paths, or None to pass the
        soak's own on. One still running limit_s seconds later is told to
        end, and counts as timed out."""
        with open_or_none(stdout) as out, open_or_none(stderr) as err:
            process = subprocess.Popen(command, env=env, cwd=cwd, stdin=stdin, stdout=out, stderr=err,
                                       process_group=0 if own_group else None)
        started_ns = time.monotonic_ns()
        try:
            pidfd = os.pidfd_open(process.pid)
        except OSError:
            # A child that cannot be watched is not left running.
            (os.killpg if own_group else os.kill)(process.pid, signal.SIGKILL)
            process.wait()
            raise
        flight = Flight(key, process, pidfd, started_ns, own_group,
                        limit_ns=None if limit_s is None else started_ns + limit_s * 1_000_000_000)
        self.in_flight[flight.pidfd] = flight
        return flight

    def end(self, flight):
        """Tells a child to end, SIGKILL following after GRACE_S: SIGINT to
        a process group; SIGTERM to a lone process (the build, a shell
        script, which would wait for its command to end on SIGINT)."""
        if flight.told_ns is None:
            flight.told_ns = time.monotonic_ns()
            flight.signal(signal.SIGINT if flight.own_group else signal.SIGTERM)

    def end_all(self):
        """Ends every child and reaps it, killing any still there GRACE_S
        after it was told: for a soak that cannot go on."""
        for flight in self.flights():
            self.end(flight)
        while self.in_flight:
            self.wait(None)

    def has_ended(self, flight):
        """Whether it has ended, reaped or not: its pidfd is readable."""
        if flight.pidfd not in self.in_flight:
            return True
        poller = select.poll()
        poller.register(flight.pidfd, select.POLLIN)
        return bool(poller.poll(0))

    def wait(self, timeout_s):
        """The children that have ended, reaped; the wait ends when one has,
        when an interrupt comes (none, then), or after timeout_s seconds
        (None for no limit)."""
        poller = select.poll()
        poller.register(self.interrupts.fd, select.POLLIN)
        for fd in self.in_flight:
            poller.register(fd, select.POLLIN)
        ready = {fd for fd, _ in poller.poll(milliseconds(self.shorter(timeout_s)))}
        if self.interrupts.fd in ready:
            self.interrupts.drain()
        self.act_on_the_due(ready)
        return [self.reap(fd) for fd in ready if fd in self.in_flight]

    def shorter(self, timeout_s):
        """The timeout, or less when the pool is due to act on a child
        sooner."""
        now = time.monotonic_ns()
        for flight in self.in_flight.values():
            due_ns = flight.due_ns()
            if due_ns is not None:
                due = max(0.0, (due_ns - now) / 1e9)
                timeout_s = due if timeout_s is None else min(timeout_s, due)
        return timeout_s

    def act_on_the_due(self, ended):
        """Tells the children past their limit to end, and kills those told
        GRACE_S ago; a child that has ended (its pidfd among ended) is left
        as it ended."""
        now = time.monotonic_ns()
        for fd, flight in self.in_flight.items():
            due_ns = flight.due_ns()
            if fd in ended or due_ns is None or now < due_ns:
                continue
            if flight.told_ns is None:
                flight.timed_out = True
                self.end(flight)
            else:
                flight.killed = True
                flight.signal(signal.SIGKILL)

    def reap(self, fd):
        flight = self.in_flight.pop(fd)
        os.close(fd)
        _, wait_status = os.waitpid(flight.process.pid, 0)
        flight.process.returncode = os.waitstatus_to_exitcode(wait_status)
        flight.status = exit_status(wait_status)
        return flight


def open_or_none(path):
    """A file opened for writing at path, or None for no path."""
    return open(path, "wb") if path is not None else contextlib.nullcontext()


# The longest single wait: a time limit far ahead (--duration 3000000h) is
# waited for in steps, since poll takes no more than about 24 days.
LONGEST_WAIT_S = 3600


def milliseconds(timeout_s):
    """A wait in seconds as poll takes it: whole milliseconds, rounded up so
    that the wait does not end just before its time."""
    return None if timeout_s is None else math.ceil(min(timeout_s, LONGEST_WAIT_S) * 1000)
