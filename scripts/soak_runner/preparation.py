"""What comes before the runs: the build of the executable, and one run
with --list that checks the arguments."""

import os
import subprocess
import sys

from . import command
from .json_lines import json_objects
from .options import UsageError
from .paths import ROOT, script


def build(options):
    """The executable: built as scripts/run.sh builds the product, which
    installs what it needs and, with NELK_PATH, builds for that tool."""
    env = dict(os.environ, RUN_SHOW_PROGRAM="1")
    built = subprocess.run([script("run.sh")] + (["--windows"] if options.windows else []), env=env,
                           stdout=subprocess.PIPE, text=True)
    if built.returncode != 0:
        sys.exit(built.returncode)
    return built.stdout.strip()


def check_arguments(options, work):
    """One --list run with ARGS, so that a typo fails here rather than in
    every run, and a filter that matches nothing is not taken for passes."""
    env = dict(os.environ, ALLOW_UNSTABLE_OPTIONS="1")
    with open(os.path.join(work, "list.out"), "wb") as out, open(os.path.join(work, "list.err"), "wb") as err:
        status = subprocess.run(command.list_command(options), env=env, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err, cwd=ROOT).returncode
    if status != 0:
        with open(os.path.join(work, "list.err"), "rb") as err:
            sys.stderr.buffer.write(err.read())
        raise UsageError(f"the executable rejected the arguments (exit status {128 - status if status < 0 else status}); "
                         "no run started")
    with open(os.path.join(work, "list.out"), encoding="utf-8", errors="replace") as lines:
        completed = [e for e in json_objects(lines) if e.get("type") == "suite" and e.get("event") == "completed"]
    if not completed or not isinstance(completed[-1].get("tests"), int):
        raise UsageError("--list with the arguments printed no JSON test list; no run started")
    if completed[-1]["tests"] == 0:
        raise UsageError("the arguments select no test; no run started")
