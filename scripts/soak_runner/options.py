"""The soak's command line: one table of options (argparse), read into
Options, and the help text, whose list of options is drawn from the same
table."""

import argparse
import dataclasses
import re

from .paths import from_caller


# How long a run may take: over twice the longest that the check's own
# bounds let a run last (0.5 s for the listener's session, up to 10 s for
# each of send, hook-check and stop, 0.05 s between the first two, 2 s for
# the message, 12 s for the listener's exit, 10 s for its stream's end:
# about 55 s), where a run of a correct tool takes under a second, so that
# only a run that hangs reaches it.
RUN_LIMIT_S = 120
RUN_LIMIT_VARIABLE = "SOAK_RUN_LIMIT"


class UsageError(Exception):
    """A wrong command line: status 2, nothing run."""


@dataclasses.dataclass
class Options:
    runs: int | None = None
    parallel: int | None = None
    max_fail: int | None = None
    # Seconds, and as given (for the "stopped after" line).
    duration: int | None = None
    duration_text: str = ""
    windows: bool = False
    executable: str = ""
    keep: str = ""
    args: list = dataclasses.field(default_factory=list)
    # Seconds a run may take before it is ended and counts as timed out.
    run_limit: int = RUN_LIMIT_S
    # --chaos: each run perturbs the tool; drawn from seed (None: a new
    # one). --replay: the run whose perturbation every run repeats
    # (DIR/run-N), which implies --chaos.
    chaos: bool = False
    seed: int | None = None
    replay: str = ""


def decimal(option):
    def parse(text):
        if not re.fullmatch(r"[0-9]+", text):
            raise argparse.ArgumentTypeError(f"{option} takes a whole number, not {text!r}")
        value = int(text, 10)
        if value < 1:
            raise argparse.ArgumentTypeError(f"{option} must be at least 1")
        return value
    return parse


def duration(text):
    match = re.fullmatch(r"([0-9]+)([smh])", text)
    if not match or int(match.group(1), 10) < 1:
        raise argparse.ArgumentTypeError(
            f"--duration takes a whole number and s, m or h (90s, 10m, 2h), not {text!r}")
    return text, int(match.group(1), 10) * {"s": 1, "m": 60, "h": 3600}[match.group(2)]


class Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


# An option given last, or before another option, with no value of its own.
MISSING = object()


def parser():
    """The table of options. Each help text is written as the help screen
    shows it, one line of the screen per line."""
    table = Parser(prog="scripts/soak.sh", add_help=False, allow_abbrev=False, exit_on_error=False)

    def value(name, metavar, parse, text):
        table.add_argument(name, metavar=metavar, type=parse, nargs="?", const=MISSING, help=text)

    value("--runs", "K", decimal("--runs"), "how many runs (default 100, or no limit with\n"
                                            "--duration or --max-fail)")
    value("--parallel", "P", decimal("--parallel"), "how many at once (default: 12 per processor, 16 with\n"
                                                    "--chaos, one with --windows); never more than the\n"
                                                    "open-file limit allows, raised to its hard limit")
    table.add_argument("--windows", action="store_true", help="the Windows build, run under Wine")
    value("--max-fail", "K", decimal("--max-fail"), "start no further run once K runs have failed; the\n"
                                                    "runs in flight finish and count (--max-fail 1 ends\n"
                                                    "the hunt at the first failure, its report kept);\n"
                                                    "without --runs or --duration, run until then")
    value("--duration", "T", duration, "start no further run once T has passed: a whole\n"
                                       "number and s, m or h (90s, 10m, 2h); with --runs,\n"
                                       "whichever comes first")
    value("--executable", "PATH", str, "run this build of stream_hook_race instead of\n"
                                       "building the product as scripts/run.sh does (with\n"
                                       "NELK_PATH set, for that nelk)")
    table.add_argument("--chaos", action="store_true", help="perturb the tool's timing: each run delays a class\n"
                                                               "of system calls of one of the tool's commands\n"
                                                               "(strace; Linux only), never the check's own")
    value("--seed", "N", decimal("--seed"), "draw the perturbations of --chaos from N (default:\n"
                                            "a new seed, which the soak prints)")
    value("--replay", "RUN", str, "run the perturbation of a kept run (DIR/run-N)\n"
                                  "again in every run (default 10 runs), and say how\n"
                                  "often its failure came back")
    value("--keep", "DIR", str, "keep the results in DIR (made if missing; it must\n"
                                "not hold results already). Without it they are kept\n"
                                "only when a run failed, in a new build/soak-* folder.")
    table.add_argument("--merge", metavar="DIR", nargs="*", help="sum up the results kept in several folders (say,\n"
                                                                 "one per CI machine) in one table, drawn in\n"
                                                                 "soak-merged.svg in the current folder, or in the\n"
                                                                 "--keep folder; nothing is run")
    table.add_argument("-h", "--help", action="store_true", help=argparse.SUPPRESS)
    table.add_argument("args", metavar="ARGS", nargs="*", help="passed to every run after\n"
                                                               "-Z unstable-options --format json --report-time")
    return table


ABOUT = """\
Runs stream_hook_race many times to catch a race that is lost only now and
then, and sums up the runs: how many passed, the failures grouped by the
first line of their message with the runs that fell into each, and the
run time's median, 95th percentile and maximum. A run in which no test
ran counts as "no result", not a pass.
"""

DETAILS = """\
Before the runs, one run with --list checks ARGS: when the executable
rejects them (its own message is shown) or they select no test, nothing
else runs.
Results: DIR/results.jsonl holds one JSON line per run: {"run": N,
"class": "pass" or the failure's row in the table, "status": exit status,
"time_ms": N, "report": null or "run-N", "host": machine name,
"start_ms": when the run started, in ms after the soak began}. A failed
run's standard output and error are kept in DIR/run-N/stdout and stderr.
DIR/runs.svg draws every run's time against when it started, coloured by
its class, with the check's 2 s and 12 s limits, beside a histogram of the
run times (matplotlib, installed where it is missing; without it one line
says that nothing was drawn).
When --max-fail or --duration ended the soak, the table's first line says
so ("stopped after 1 failure", "stopped after 10m").
Progress goes to standard error: a bar on a terminal, otherwise a line
every 10 % of the runs (of the time, with --duration alone; every 100
runs, with --max-fail alone).
Ctrl-C or SIGTERM: no further run starts, the runs in flight are
interrupted (they clean up after themselves; one still there 10 s later
is killed), those that it ends are recorded with the class "interrupted",
and the table of the runs that finished is printed. Before the first run,
the soak just ends.
A run still going after 120 s (over twice the longest that the check's own
bounds let it last) is ended, the check and its tools, and counts as a
failure of the class "timed out", its output kept.
--chaos: each run's perturbation is drawn from the seed (a line of the
table, "chaos seed: N"; --seed N draws the same ones again) and the
run's number: one of the tool's commands (the listener, send, hook-check,
stop, or all of them), one class of their system calls (remove/rename,
read/write, open, list folders, look up, wait/poll), every call of it or
from the k-th on, each delayed by 2 to 400 ms. strace delays them
(SOAK_INJECTOR names another program in its place): the check is built
against a wrapper of the tool that runs each call of the chosen command
under it (--executable names such a build). Each run's "chaos" object in
results.jsonl holds its perturbation and, in "delayed", how many calls of
each command were delayed. A double delivery is always a finding; a lost
message, info.json missing, or a call or stream that did not end in time
is no failure but "perturbed past the check's limits" when the delays on
the commands that bear on it came to over a tenth of the limit it waited
out. --replay DIR/run-N runs that run's perturbation again (give it the
NELK_FAULT, NELK_PATH and ARGS of the first time) and ends with
"reproduced X of K", X the runs whose class is the kept run's.
Exit status: 0 when every run passed (under --chaos: or was perturbed
past the check's limits); 1 when a run failed or ran no test,
when no run was counted, when the build failed, or when an error stopped
the soak once runs had started (the runs in flight are ended first); 2 when
the command line is wrong, ARGS included; 130 (Ctrl-C) or 143 (SIGTERM)
when interrupted.
Each run gets CHECK_TRACE=1 (unless CHECK_TRACE is set already), so that
the kept output of a failed run holds the check's history of its steps.
Each run gets SOAK_RUN (1..K) in its environment; when SOAK_WRAPPER is set,
it is put in front of every run but not the --list check (tests use it to
inject faults into a share of the runs); SOAK_RUN_LIMIT sets the limit of
a run in seconds (tests use it to reach the limit soon).
"""

PROGRAM = "scripts/soak.sh"
SYNOPSIS_WIDTH = 71
HELP_COLUMN = 21


def invocation(action):
    if not action.option_strings:
        return action.metavar
    flag = action.option_strings[-1]
    if action.metavar is None:
        return flag
    return f"{flag} {action.metavar}" + ("..." if action.nargs == "*" else "")


# Options with a line of their own in the synopsis: the chaos mode's, and
# --merge, a command of its own.
OWN_LINES = ("chaos", "seed", "replay", "merge")


def soak_actions(table):
    """The options of a plain soak, in the table's order: all but those
    with a line of their own, and ARGS, which come after "--"."""
    return [a for a in table._actions
            if a.option_strings and a.help is not argparse.SUPPRESS and a.dest not in OWN_LINES]


def synopsis(table):
    lead = f"Usage: {PROGRAM} "
    lines = [lead]
    for item in [f"[{invocation(a)}]" for a in soak_actions(table)] + ["[-- ARGS...]"]:
        if lines[-1].strip() and len(lines[-1]) + len(item) > SYNOPSIS_WIDTH:
            lines.append(" " * len(lead))
        lines[-1] += item + " "
    lines = [line.rstrip() for line in lines]
    named = {a.dest: invocation(a) for a in table._actions}
    lines.append(f"       {PROGRAM} {named['chaos']} [{named['seed']}] [OPTIONS...] [-- ARGS...]")
    lines.append(f"       {PROGRAM} {named['replay']} [OPTIONS...] [-- ARGS...]")
    lines.append(f"       {PROGRAM} {named['merge']} [--keep DIR]")
    lines.append(f"       {PROGRAM} --help")
    return lines


def option_lines(table):
    lines = []
    for action in table._actions:
        if action.help is argparse.SUPPRESS:
            continue
        first, *rest = action.help.split("\n")
        lines.append(f"  {invocation(action):<{HELP_COLUMN - 4}}  {first}")
        lines.extend(" " * HELP_COLUMN + line for line in rest)
    return lines


def usage():
    table = parser()
    return "\n".join(synopsis(table)) + "\n" + ABOUT + "\n".join(option_lines(table)) + "\n" + DETAILS


# Runs at once per processor. A run spends most of its 0.6 s in the check's
# fixed pauses, so natively many runs share a processor. On a 2-core machine
# 12 per processor gave the most runs per second (32 a second, against 24 at
# 8 per processor and no more at 16, where runs only grow longer), with
# every run of the correct tool passing and far inside the check's limits.
# Under Wine a run costs eight times the processor time, and from 4 per
# processor on the listener missed the check's pause.
RUNS_PER_PROCESSOR = 12
RUNS_PER_PROCESSOR_UNDER_WINE = 1
# Under --chaos a run waits longer (its delays: on two processors a
# median of 0.64 s and a 95th percentile of 1.1 s, against 0.57 and 0.60 s
# without), so a third more runs in flight keep the processors as busy as
# 12 do without. There 36 at once took no longer a run than 24 (median
# 0.638 s against 0.641 s) and gave 44 runs a second against 31, with as
# many runs perturbed past the check's limits (3 of 600); 72 made each run
# a fifth longer.
RUNS_PER_PROCESSOR_UNDER_CHAOS = 16
# The runs of a --replay.
REPLAY_RUNS = 10

# Why --chaos has no Windows build: under Wine a Windows tool's renames and
# removals are the wine server's calls, not its own; pausing its processes
# (SIGSTOP) at random moments found no check_then_claim in 120 runs; and a
# tool started through a wrapper cannot join the check's job object.
WINDOWS_CHAOS_REFUSED = ("--chaos is for the Linux build: under Wine the wine server makes a Windows tool's file "
                         "calls, out of the injector's reach (see the README's \"When repetition is not enough\")")


def run_limit(environ):
    """The limit of a run in seconds: RUN_LIMIT_S, or SOAK_RUN_LIMIT, which
    tests set to see a run reach it without waiting minutes for it."""
    text = environ.get(RUN_LIMIT_VARIABLE)
    if text is None:
        return RUN_LIMIT_S
    try:
        return decimal(RUN_LIMIT_VARIABLE)(text)
    except argparse.ArgumentTypeError as error:
        raise UsageError(str(error)) from None


def parse(argv, processors, environ):
    """The options of a soak, or None for the help. Raises UsageError."""
    head, args = (argv[:argv.index("--")], argv[argv.index("--") + 1:]) if "--" in argv else (argv, [])
    if "-h" in head or "--help" in head:
        return None
    try:
        values, unknown = parser().parse_known_args(head)
    except argparse.ArgumentError as error:
        raise UsageError(error.message) from None
    if values.merge is not None:
        raise UsageError("--merge comes first and takes only folders of results")
    stray = unknown + values.args
    if stray:
        first = min(stray, key=head.index)
        raise UsageError(f"unknown option {first} (see {PROGRAM} --help)")
    for name in ("runs", "parallel", "max_fail", "duration", "executable", "keep", "seed", "replay"):
        if getattr(values, name) is MISSING:
            raise UsageError(f"--{name.replace('_', '-')} needs a value\n{usage()}")
    options = Options(runs=values.runs, parallel=values.parallel, max_fail=values.max_fail,
                      windows=values.windows, args=args, run_limit=run_limit(environ),
                      chaos=values.chaos or values.replay is not None, seed=values.seed)
    if values.replay is not None:
        if values.seed is not None:
            raise UsageError("--replay runs a kept perturbation again; it takes no --seed")
        options.replay = from_caller(values.replay)
    if options.seed is not None and not options.chaos:
        raise UsageError("--seed is for --chaos")
    if options.chaos and options.windows:
        raise UsageError(WINDOWS_CHAOS_REFUSED)
    if values.duration is not None:
        options.duration_text, options.duration = values.duration
    if values.executable is not None:
        options.executable = from_caller(values.executable)
    if values.keep is not None:
        options.keep = from_caller(values.keep)
    # A hunt (--max-fail) or a soak for a time runs until its limit: with a
    # bound on the runs as well, every run may start before the first can
    # fail (12 runs at once per processor is more than 100 on nine).
    if options.runs is None and options.duration is None and options.max_fail is None:
        options.runs = REPLAY_RUNS if options.replay else 100
    if options.parallel is None:
        per_processor = RUNS_PER_PROCESSOR_UNDER_WINE if options.windows else RUNS_PER_PROCESSOR
        options.parallel = processors * (RUNS_PER_PROCESSOR_UNDER_CHAOS if options.chaos else per_processor)
    return options
