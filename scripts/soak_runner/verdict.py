"""What one run came to, from its JSON report, exit status and the first
line of its standard error: "pass", or the row it falls into in the
table."""

import re

from .json_lines import json_objects
from .text import masked

PANIC_HEADER = re.compile(r"^thread .* panicked at .*:$")
# A line of the check's history (CHECK_TRACE, which the soak turns on): a
# time, or what a tool wrote, indented below it. Never a failure's text.
HISTORY_LINE = re.compile(r"^ *[0-9]+\.[0-9]{3} s  |^            ")


def first_line(text):
    # An empty text has no line.
    return text.split("\n")[0] if text else None


def after_panic_header(stdout):
    lines = stdout.split("\n") if stdout else []
    for at, line in enumerate(lines):
        if PANIC_HEADER.match(line):
            return lines[at + 1] if at + 1 < len(lines) else None
    return next((line for line in lines if line != "" and not HISTORY_LINE.match(line)), None)


def verdict(report_lines, status, stderr_first_line):
    """What one run came to: "pass", or the first line of its failure."""
    events = list(json_objects(report_lines))
    suites = [e for e in events if e.get("type") == "suite" and e.get("event") in ("ok", "failed")]
    suite = suites[-1] if suites else None
    failed = next((e for e in events if e.get("type") == "test" and e.get("event") == "failed"), None)
    if suite is not None and suite["event"] == "ok" and suite.get("passed") == 0 and suite.get("failed") == 0:
        return "no result: no test ran"
    if suite is not None and suite["event"] == "ok" and status == 0:
        return "pass"
    if failed is not None:
        message, stdout = failed.get("message"), failed.get("stdout")
        if isinstance(message, str) and message:
            line = first_line(message)
        elif isinstance(stdout, str) and stdout:
            line = after_panic_header(stdout)
        else:
            line = failed.get("reason")
        return masked(line if isinstance(line, str) else "failed without a message")
    if suite is None:
        return f"no result (exit status {status}): {masked(stderr_first_line)}"
    return f"run failed (exit status {status})"


INTERRUPTED = "interrupted"
TIMED_OUT = "timed out"


def run_class(report_lines, status, stderr_first_line, interrupted, interrupt_statuses, timed_out=False):
    """The class of a run that has ended: "timed out" (a failure) when it
    ran past the soak's limit for a run and was ended for it;
    "interrupted" (not counted) only when the soak's interrupt reached it
    while it ran and ended it, which its status tells (interrupt_statuses);
    any other run has its verdict, one that had failed before the
    interrupt came included."""
    if timed_out:
        return TIMED_OUT
    if interrupted and status in interrupt_statuses:
        return INTERRUPTED
    return verdict(report_lines, status, stderr_first_line)
