"""One run's verdict from its JSON report, exit status and the first line
of its standard error."""

import json
import unittest

from soak_runner.command import interrupt_statuses
from soak_runner.options import Options
from soak_runner.verdict import run_class, verdict


def report(*events):
    return [json.dumps(e) for e in events] + [""]


SUITE_OK = {"type": "suite", "event": "ok", "passed": 1, "failed": 0}
SUITE_FAILED = {"type": "suite", "event": "failed", "passed": 0, "failed": 1}


def failed(**fields):
    return dict({"type": "test", "event": "failed", "name": "t"}, **fields)


class VerdictTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a pass", report(SUITE_OK), 0, "", "pass"),
            ("a suite that ran no test", report(dict(SUITE_OK, passed=0)), 0, "", "no result: no test ran"),
            ("suite ok but a failing status", report(SUITE_OK), 101, "", "run failed (exit status 101)"),
            ("the message's first line", report(failed(message="lost\nmore"), SUITE_FAILED), 101, "", "lost"),
            ("the line after the panic header",
             report(failed(stdout="\nthread 't' (7) panicked at a.cpp:1:2:\nlost it\nleft: 1\n"), SUITE_FAILED),
             101, "", "lost it"),
            ("the first line without a panic header", report(failed(stdout="\n\nfirst\nsecond"), SUITE_FAILED),
             101, "", "first"),
            ("the first line without a panic header after the check's history",
             report(failed(stdout="   0.000 s  the check starts\n   0.501 s  info.json looked for\n"
                                  "            nelk: unknown fault\nfirst\n"), SUITE_FAILED),
             101, "", "first"),
            ("the reason", report(failed(reason="time limit exceeded"), SUITE_FAILED), 101, "",
             "time limit exceeded"),
            ("no text at all", report(failed(), SUITE_FAILED), 101, "", "failed without a message"),
            ("the first failure of two", report(failed(message="one"), failed(message="two"), SUITE_FAILED), 101, "",
             "one"),
            ("long numbers masked", report(failed(message="waited 2000 ms"), SUITE_FAILED), 101, "",
             "waited … ms"),
            ("no report: the first line of standard error", ["garbage", ""], 1, "error: bad 12345",
             "no result (exit status 1): error: bad …"),
            ("a report cut before the suite's end", report({"type": "suite", "event": "started"}), 134, "",
             "no result (exit status 134): "),
            ("a failed suite without a failed test", report(SUITE_FAILED), 101, "", "run failed (exit status 101)"),
        ]
        for name, lines, status, stderr_first, expected in cases:
            with self.subTest(name):
                self.assertEqual(verdict(lines, status, stderr_first), expected)


class RunClassTest(unittest.TestCase):
    def test_only_a_run_that_the_interrupt_ended_is_interrupted(self):
        native, windows = interrupt_statuses(Options()), interrupt_statuses(Options(windows=True))
        started = report({"type": "suite", "event": "started"})
        whole_failure = report(failed(message="lost"), SUITE_FAILED)
        cases = [
            ("ended by the interrupt", started, 130, True, native, "interrupted"),
            ("ended by the interrupt under Wine", started, 58, True, windows, "interrupted"),
            ("ended by SIGINT under Wine's runner", started, 130, True, windows, "interrupted"),
            ("failed as the interrupt came", whole_failure, 101, True, native, "lost"),
            ("passed as the interrupt came", report(SUITE_OK), 0, True, native, "pass"),
            ("ended by SIGINT from elsewhere", started, 130, False, native, "no result (exit status 130): "),
            ("status 58 natively is the run's own", started, 58, True, native, "no result (exit status 58): "),
        ]
        for name, lines, status, interrupted, statuses, expected in cases:
            with self.subTest(name):
                self.assertEqual(run_class(lines, status, "", interrupted, statuses), expected)

    def test_a_run_ended_at_its_limit_timed_out(self):
        native = interrupt_statuses(Options())
        cases = [
            ("ended by SIGINT", report({"type": "suite", "event": "started"}), 130, False),
            ("killed", report(), 137, False),
            ("its report complete as it was ended", report(SUITE_OK), 0, False),
            ("interrupted after", report(), 130, True),
        ]
        for name, lines, status, interrupted in cases:
            with self.subTest(name):
                self.assertEqual(run_class(lines, status, "", interrupted, native, timed_out=True), "timed out")


if __name__ == "__main__":
    unittest.main()
