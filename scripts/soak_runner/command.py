"""How the check is started: one run of the soak, and the --list check."""

import os

from .paths import script

REPORT_ARGS = ["-Z", "unstable-options", "--format", "json", "--report-time"]


def runner(options):
    """What goes in front of the executable: Wine's runner for the Windows
    build."""
    return [script("wine", "run.sh")] if options.windows else []


def run_command(options):
    """One run: SOAK_WRAPPER, when set, in front (tests use it to inject
    faults into a share of the runs)."""
    wrapper = os.environ.get("SOAK_WRAPPER", "").split()
    return wrapper + runner(options) + [options.executable] + REPORT_ARGS + options.args


def run_environment(run):
    """The check's history on (CHECK_TRACE), so that a kept failure carries
    the timeline of its run, unless the caller set CHECK_TRACE already."""
    env = dict(os.environ, SOAK_RUN=str(run), ALLOW_UNSTABLE_OPTIONS="1")
    env.setdefault("CHECK_TRACE", "1")
    return env


def list_command(options):
    """--list goes before ARGS, where the executable takes it as an option
    even when ARGS hold a "--"."""
    return runner(options) + [options.executable] + REPORT_ARGS + ["--list"] + options.args


def exit_status(wait_status):
    # As a shell reports it: 128 + the signal for a run ended by one.
    code = os.waitstatus_to_exitcode(wait_status)
    return 128 - code if code < 0 else code


# SIGINT, as a shell reports a process that it ended.
INTERRUPT_STATUS = 128 + 2
# The low byte of STATUS_CONTROL_C_EXIT (0xC000013A), the status of the
# Windows build ended by a console interrupt, which is how Wine passes
# SIGINT on to it.
WINDOWS_INTERRUPT_STATUS = 0x3A


def interrupt_statuses(options):
    """The statuses of a run that the interrupt passed on to it ended."""
    return {INTERRUPT_STATUS, WINDOWS_INTERRUPT_STATUS} if options.windows else {INTERRUPT_STATUS}
