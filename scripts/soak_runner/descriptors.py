"""Open files, of which every run in flight holds one here (its pidfd),
and under Wine some dozens in the wine server: the soft limit is raised to
the hard one, and the runs at once are capped to what it allows, so that a
soak never ends in "Too many open files" with its runs left running."""

import os
import resource

# What the soak holds besides one pidfd a run: standard streams, the
# results file, the interrupt pipe and poll's own, and the four of a run
# being started (its two output files and Popen's error pipe), with room.
RESERVED = 32
# Under Wine each run's processes (the check, nelk's) hold descriptors in
# the one wine server of the prefix, which the --list check starts with the
# soak's limit: about 38 for one run, 28 each for eight at once, measured.
WINE_SERVER_PER_RUN = 48
WINE_SERVER_OWN = 64


def raise_limit():
    """Raises the soft limit of open files to the hard one, as far as the
    system lets it; the limit in force."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    ceiling = hard
    if hard == resource.RLIM_INFINITY:
        # The kernel takes no more than its own ceiling.
        with open("/proc/sys/fs/nr_open", encoding="ascii") as text:
            ceiling = int(text.read())
    if soft != resource.RLIM_INFINITY and soft < ceiling:
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, (ceiling, hard))
            soft = ceiling
        except (ValueError, OSError):
            pass
    return soft


def in_use():
    return len(os.listdir("/proc/self/fd"))


def most_at_once(limit, used, windows):
    """The most runs at once that limit allows, used being open already;
    at least one."""
    room = limit - used - RESERVED
    if windows:
        room = min(room, (limit - WINE_SERVER_OWN) // WINE_SERVER_PER_RUN)
    return max(1, room)
