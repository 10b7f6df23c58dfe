"""What comes before the runs: the build of the executable, and one run
with --list that checks the arguments. Both wait for the interrupt too,
which ends them and the soak."""

import os
import subprocess
import sys

from . import command
from .interrupts import Interrupted
from .json_lines import json_objects
from .options import UsageError
from .output import write_bytes
from .paths import ROOT, script


def run_to_end(pool, command_line, env, cwd, stdout, stderr, stdin=subprocess.DEVNULL, own_group=True):
    """The child once it has ended (Flight); Interrupted when an interrupt
    came, which the child is told too."""
    flight = pool.start(0, command_line, env, cwd, stdout, stderr, stdin=stdin, own_group=own_group)
    while True:
        if pool.interrupts.received is not None:
            pool.end(flight)
        if pool.wait(None):
            break
    if pool.interrupts.received is not None:
        raise Interrupted()
    return flight


def build(options, pool, work, environ=None):
    """The executable: built as scripts/run.sh builds the product, which
    installs what it needs and, with NELK_PATH (in environ, by default the
    soak's own environment), builds for that tool. It stays in the
    terminal's process group: a password prompt of sudo may read from the
    terminal."""
    env = dict(os.environ if environ is None else environ, RUN_SHOW_PROGRAM="1")
    path = os.path.join(work, "build.out")
    built = run_to_end(pool, [script("run.sh")] + (["--windows"] if options.windows else []), env, None, path, None,
                       stdin=None, own_group=False)
    if built.status != 0:
        sys.exit(built.status)
    with open(path, encoding="utf-8", errors="replace") as out:
        return out.read().strip()


def check_arguments(options, pool, work):
    """One --list run with ARGS, so that a typo fails here rather than in
    every run, and a filter that matches nothing is not taken for passes."""
    env = dict(os.environ, ALLOW_UNSTABLE_OPTIONS="1")
    out, err = os.path.join(work, "list.out"), os.path.join(work, "list.err")
    status = run_to_end(pool, command.list_command(options), env, ROOT, out, err).status
    if status != 0:
        with open(err, "rb") as text:
            write_bytes(sys.stderr, text.read())
        raise UsageError(f"the executable rejected the arguments (exit status {status}); no run started")
    with open(out, encoding="utf-8", errors="replace") as lines:
        completed = [e for e in json_objects(lines) if e.get("type") == "suite" and e.get("event") == "completed"]
    if not completed or not isinstance(completed[-1].get("tests"), int):
        raise UsageError("--list with the arguments printed no JSON test list; no run started")
    if completed[-1]["tests"] == 0:
        raise UsageError("the arguments select no test; no run started")


def check_chaos_wrapper(options, pool, work):
    """For --chaos with --executable: one run, unperturbed, which must call
    its tool through the chaos wrapper (the wrapper notes each call in
    SOAK_CHAOS_SEEN); otherwise no run would be perturbed."""
    seen = os.path.join(work, "chaos.seen")
    env = dict(command.run_environment(0), SOAK_CHAOS_SEEN=seen)
    out, err = os.path.join(work, "probe.out"), os.path.join(work, "probe.err")
    run_to_end(pool, command.run_command(options), env, ROOT, out, err)
    if not os.path.isfile(seen):
        raise UsageError(f"{options.executable} does not run its tool through the chaos wrapper, so --chaos would "
                         "perturb nothing; without --executable, --chaos builds a check that does")
