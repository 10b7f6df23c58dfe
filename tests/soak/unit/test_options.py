"""The soak's command line, and the help text drawn from the same table."""

import os
import unittest

from soak_runner import options
from soak_runner.options import Options, UsageError, parse
from soak_runner.paths import CALLER_DIR


class ParseTest(unittest.TestCase):
    def test_accepted(self):
        cases = [
            ([], Options(runs=100, parallel=48)),
            (["--windows"], Options(runs=100, parallel=4, windows=True)),
            (["--runs", "08", "--parallel", "3"], Options(runs=8, parallel=3)),
            (["--runs", "1", "--runs", "2"], Options(runs=2, parallel=48)),
            (["--duration", "90s"], Options(parallel=48, duration=90, duration_text="90s")),
            (["--duration", "10m", "--runs", "5"], Options(runs=5, parallel=48, duration=600, duration_text="10m")),
            (["--duration", "2h", "--max-fail", "1"],
             Options(parallel=48, max_fail=1, duration=7200, duration_text="2h")),
            # A hunt runs until its failure, never bounded by a default
            # number of runs that may all start before the first can fail.
            (["--max-fail", "1"], Options(parallel=48, max_fail=1)),
            (["--max-fail", "2", "--runs", "500"], Options(runs=500, parallel=48, max_fail=2)),
            (["--executable", "/opt/shr", "--keep", "kept"],
             Options(runs=100, parallel=48, executable="/opt/shr", keep=os.path.join(CALLER_DIR, "kept"))),
            # A third more at once under --chaos, whose runs wait longer.
            (["--chaos"], Options(runs=100, parallel=64, chaos=True)),
            (["--chaos", "--seed", "9", "--max-fail", "1"], Options(parallel=64, max_fail=1, chaos=True, seed=9)),
            # A replay is a chaos soak of 10 runs by default.
            (["--replay", "kept/run-3"],
             Options(runs=10, parallel=64, chaos=True, replay=os.path.join(CALLER_DIR, "kept/run-3"))),
            (["--replay", "kept/run-3", "--runs", "4"],
             Options(runs=4, parallel=64, chaos=True, replay=os.path.join(CALLER_DIR, "kept/run-3"))),
            # ARGS go to the check as they are, options and "--" among them.
            (["--runs", "1", "--", "--runs", "x", "--", "--help"],
             Options(runs=1, parallel=48, args=["--runs", "x", "--", "--help"])),
        ]
        for argv, expected in cases:
            with self.subTest(argv=argv):
                self.assertEqual(parse(argv, processors=4, environ={}), expected)

    def test_help(self):
        for argv in (["--help"], ["-h"], ["--runs", "3", "--help"]):
            with self.subTest(argv=argv):
                self.assertIsNone(parse(argv, processors=4, environ={}))

    def test_refused(self):
        cases = [
            (["--runs", "1e3"], "--runs takes a whole number, not '1e3'"),
            (["--runs", "-1"], "--runs takes a whole number, not '-1'"),
            (["--runs", " 3"], "--runs takes a whole number, not ' 3'"),
            (["--runs", "٣"], "--runs takes a whole number, not '٣'"),
            (["--parallel", "0"], "--parallel must be at least 1"),
            (["--max-fail", "0x10"], "--max-fail takes a whole number, not '0x10'"),
            (["--duration", "10"], "--duration takes a whole number and s, m or h (90s, 10m, 2h), not '10'"),
            (["--duration", "0s"], "--duration takes a whole number and s, m or h (90s, 10m, 2h), not '0s'"),
            (["--duration", "1d"], "--duration takes a whole number and s, m or h (90s, 10m, 2h), not '1d'"),
            (["--bogus"], "unknown option --bogus (see scripts/soak.sh --help)"),
            (["--run", "3"], "unknown option --run (see scripts/soak.sh --help)"),
            (["--runs", "3", "stray"], "unknown option stray (see scripts/soak.sh --help)"),
            (["--runs", "3", "--merge", "a"], "--merge comes first and takes only folders of results"),
            (["--seed", "3"], "--seed is for --chaos"),
            (["--chaos", "--seed", "0"], "--seed must be at least 1"),
            (["--replay", "kept/run-3", "--seed", "3"], "--replay runs a kept perturbation again; it takes no --seed"),
            (["--chaos", "--windows"], options.WINDOWS_CHAOS_REFUSED),
        ]
        for argv, message in cases:
            with self.subTest(argv=argv):
                with self.assertRaises(UsageError) as raised:
                    parse(argv, processors=4, environ={})
                self.assertEqual(str(raised.exception), message)

    def test_the_limit_of_a_run(self):
        cases = [({}, 120), ({"SOAK_RUN_LIMIT": "5"}, 5), ({"SOAK_RUN_LIMIT": "007"}, 7)]
        for environ, limit in cases:
            with self.subTest(environ=environ):
                self.assertEqual(parse([], processors=4, environ=environ).run_limit, limit)
        for text, message in (("0", "SOAK_RUN_LIMIT must be at least 1"),
                              ("2.5", "SOAK_RUN_LIMIT takes a whole number, not '2.5'")):
            with self.subTest(text=text):
                with self.assertRaises(UsageError) as raised:
                    parse([], processors=4, environ={"SOAK_RUN_LIMIT": text})
                self.assertEqual(str(raised.exception), message)

    def test_a_missing_value_shows_the_usage(self):
        for argv in (["--runs"], ["--keep", "--runs", "3"]):
            with self.subTest(argv=argv):
                with self.assertRaises(UsageError) as raised:
                    parse(argv, processors=4, environ={})
                name = argv[-1] if len(argv) == 1 else argv[0]
                self.assertEqual(str(raised.exception), f"{name} needs a value\n{options.usage()}")


class UsageTest(unittest.TestCase):
    def test_every_option_of_the_table_is_listed_once_and_in_the_synopsis(self):
        text = options.usage()
        synopsis = text.split("\nRuns ")[0]
        for action in options.parser()._actions:
            if action.help is options.argparse.SUPPRESS:
                continue
            listed = "  " + options.invocation(action) + " "
            with self.subTest(option=action.dest):
                self.assertEqual(text.count("\n" + listed), 1)
                self.assertIn(options.invocation(action), synopsis)

    def test_the_synopsis(self):
        self.assertEqual(options.usage().split("\n")[:7], [
            "Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]",
            "                       [--max-fail K] [--duration T]",
            "                       [--executable PATH] [--keep DIR] [-- ARGS...]",
            "       scripts/soak.sh --chaos [--seed N] [OPTIONS...] [-- ARGS...]",
            "       scripts/soak.sh --replay RUN [OPTIONS...] [-- ARGS...]",
            "       scripts/soak.sh --merge DIR... [--keep DIR]",
            "       scripts/soak.sh --help",
        ])


if __name__ == "__main__":
    unittest.main()
