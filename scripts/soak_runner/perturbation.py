"""What --chaos does to one run: which of the tool's commands, which class
of its system calls, from which of those calls on, and by how long each
is delayed; drawn from the soak's seed and the run's number, so that
--seed N draws the same perturbations again. Pure: no process here."""

import dataclasses
import random
import re

# The tool's commands as the check calls them (the listener is "poll NAME
# listen ..."), and "all" for every call of the run.
COMMANDS = ("listen", "send", "hook-check", "stop")
ALL = "all"

# The classes of system calls, by the names x86-64 Linux gives them. A "?"
# lets the injector skip a name the kernel lacks.
CLASSES = {
    "remove/rename": ("unlink", "unlinkat", "rmdir", "rename", "renameat", "renameat2"),
    "read/write": ("read", "write", "pread64", "pwrite64", "readv", "writev"),
    "open": ("open", "openat", "?openat2", "creat"),
    "list folders": ("getdents", "getdents64"),
    "look up": ("stat", "lstat", "newfstatat", "?statx", "access", "faccessat", "?faccessat2"),
    "wait/poll": ("poll", "ppoll", "select", "pselect6", "epoll_wait", "epoll_pwait", "nanosleep",
                  "clock_nanosleep", "wait4", "waitid"),
}


@dataclasses.dataclass(frozen=True)
class Perturbation:
    # The soak's seed, which with the run's number drew it.
    seed: int
    command: str
    calls: str
    # 1: every call of the class; k: from the k-th call on, in each process.
    from_call: int
    delay_ms: int

    def environment(self):
        """The run's SOAK_CHAOS, as the chaos wrapper reads it: the command,
        the system calls (comma-separated), the first call delayed, the
        delay in microseconds."""
        return f"{self.command} {','.join(CLASSES[self.calls])} {self.from_call} {self.delay_ms * 1000}"

    def record(self):
        return {"seed": self.seed, "command": self.command, "calls": self.calls, "from_call": self.from_call,
                "delay_ms": self.delay_ms}


def command_name(command):
    return "the listener" if command == "listen" else command


def whole(value):
    return isinstance(value, int) and not isinstance(value, bool)


def from_record(value):
    """The perturbation a results line holds, or None when it holds none
    that could be run again."""
    if not isinstance(value, dict):
        return None
    seed, command, calls = value.get("seed"), value.get("command"), value.get("calls")
    from_call, delay_ms = value.get("from_call"), value.get("delay_ms")
    if not (whole(seed) and command in COMMANDS + (ALL,) and calls in CLASSES and whole(from_call)
            and from_call >= 1 and whole(delay_ms) and delay_ms >= 1):
        return None
    return Perturbation(seed, command, calls, from_call, delay_ms)


# The distribution, chosen from measurement (bench/chaos_grid.sh; the
# README's "When repetition is not enough"): which command, which class,
# from which call, how long. Weights are relative. Slowing the listener
# finds most, and every command is drawn, since another tool's race may lie
# elsewhere.
COMMAND_WEIGHTS = {"listen": 4, "send": 1, "hook-check": 2, "stop": 1, ALL: 2}
CLASS_WEIGHTS = {"remove/rename": 3, "read/write": 2, "open": 1, "list folders": 1, "look up": 1, "wait/poll": 1}
# Every call in half the runs; otherwise from the 2nd to the 6th on, which
# passes over a tool's first calls of the class (its start) to reach those
# of its work: the removal after a delivery, say.
EVERY_CALL_SHARE = 0.5
LATEST_FIRST_CALL = 6
# Delays spread evenly on a log scale from SHORTEST_MS to the class's
# longest: for every call of it, and from the k-th on. Every call of a
# class that a listener makes many of before its session is up (its
# look-ups most of all, a few each pulse) keeps the delay short, so that
# the listener still publishes within the check's 500 ms: measured on the
# correct tool, every look-up of the listener delayed 50 ms missed it in
# every run, and every read or write 100 ms, every removal or open 200 ms.
SHORTEST_MS = 2
LONGEST_MS = {
    "remove/rename": (120, 400),
    "read/write": (60, 400),
    "open": (120, 250),
    "list folders": (400, 400),
    "look up": (25, 25),
    "wait/poll": (400, 400),
}


def rng(seed, run):
    # A string seed is hashed the same way by every Python 3.
    return random.Random(f"soak-chaos {seed} {run}")


def weighted(r, weights):
    names = list(weights)
    return r.choices(names, weights=[weights[name] for name in names])[0]


def draw(seed, run):
    """Run run's perturbation in a soak with seed."""
    r = rng(seed, run)
    command = weighted(r, COMMAND_WEIGHTS)
    calls = weighted(r, CLASS_WEIGHTS)
    from_call = 1 if r.random() < EVERY_CALL_SHARE else r.randint(2, LATEST_FIRST_CALL)
    longest = LONGEST_MS[calls][0 if from_call == 1 else 1]
    delay_ms = round(SHORTEST_MS * (longest / SHORTEST_MS) ** r.random())
    return Perturbation(seed, command, calls, from_call, max(SHORTEST_MS, min(longest, delay_ms)))


def new_seed():
    """A seed for a soak that was given none: printed, so that it can be
    given back with --seed."""
    return random.SystemRandom().randrange(1, 1_000_000)


def delayed_calls(lines):
    """How many calls a trace of the injector shows delayed: it marks each
    with "(DELAYED)" once it has returned, and writes a call's start as it
    comes, so that a process whose last line is a call that never returned
    (a tool killed while the injector held it, with the injector) counts
    that call too. Lines start with the process's id."""
    delayed = 0
    last = {}
    for line in lines:
        line = line.rstrip("\n")
        pid, _, rest = line.partition(" ")
        if rest.rstrip().endswith("(DELAYED)"):
            delayed += 1
        last[pid] = rest
    return delayed + sum(1 for rest in last.values() if rest and not returned(rest))


def returned(call):
    """Whether a trace line shows a call's end: its result (a resumed call's
    too), or the end of the process."""
    return bool(re.search(r"\)\s+=\s", call)) or call.startswith("+++")
