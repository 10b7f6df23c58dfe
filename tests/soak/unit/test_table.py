"""The table over the runs of one or more results folders."""

import unittest

from soak_runner.record import Folder, RunRecord
from soak_runner.table import all_passed, run_list, table

LOST = "panic: lost message"


def run(number, cls="pass", time_ms=100, host="vm"):
    return RunRecord(run=number, cls=cls, status=0 if cls == "pass" else 101, time_ms=time_ms,
                     report=None if cls == "pass" else f"run-{number}", host=host, start_ms=number * 1000)


class RunListTest(unittest.TestCase):
    def test_spans(self):
        cases = [
            ([3], "run 3"),
            ([1, 2], "runs 1, 2"),
            ([3, 5, 6, 7], "runs 3, 5-7"),
            ([7, 1, 2, 3], "runs 1-3, 7"),
            (list(range(1, 44, 2)), "runs " + ", ".join(str(n) for n in range(1, 40, 2)) + ", … (22 runs in all)"),
        ]
        for runs, text in cases:
            with self.subTest(runs=runs):
                self.assertEqual(run_list(runs), text)


class TableTest(unittest.TestCase):
    def test_one_folder(self):
        folder = Folder("soak", [run(1, time_ms=600), run(2, LOST, 700), run(3, time_ms=650), run(4, LOST, 2000),
                                 run(5, "interrupted", 9000)])
        self.assertEqual(table([folder]), [
            "runs passed: 2 of 4",
            "runs failed: 2",
            f"     2  {LOST}",
            "        runs 2, 4",
            "runs stopped by the interrupt: 1 (not counted)",
            "run time: median 0.675 s, 95th percentile 2.000 s, maximum 2.000 s",
        ])

    def test_a_limit_that_ended_the_soak_comes_first(self):
        self.assertEqual(table([Folder("soak", [run(1)])], "1 failure")[0], "stopped after 1 failure")

    def test_several_folders_name_their_runs(self):
        folders = [Folder("ci-1", [run(1, host="a"), run(2, LOST, host="a")]),
                   Folder("ci-2", [run(1, LOST, host="b"), run(2, "no result: no test ran", host="c")])]
        self.assertEqual(table(folders), [
            "from ci-1: 2 runs on a",
            "from ci-2: 2 runs on b, c",
            "runs passed: 1 of 4",
            "runs failed: 3",
            f"     2  {LOST}",
            "        ci-1: run 2; ci-2: run 1",
            "     1  no result: no test ran",
            "        ci-2: run 2",
            "run time: median 0.100 s, 95th percentile 0.100 s, maximum 0.100 s",
        ])

    def test_rows_by_count_then_by_text(self):
        folder = Folder("soak", [run(1, "b"), run(2, "a"), run(3, "c"), run(4, "c")])
        self.assertEqual([line for line in table([folder]) if line[:6].strip().isdigit()],
                         ["     2  c", "     1  a", "     1  b"])

    def test_texts_are_shown_escaped(self):
        folders = [Folder("ci\x1b[H", [run(1, "\x1b]0;owned\x07", host="h\x9b")]), Folder("ci-2", [run(1)])]
        lines = table(folders)
        self.assertIn("from ci\\x1b[H: 1 runs on h\\u009b", lines)
        self.assertIn("     1  \\x1b]0;owned\\x07", lines)
        self.assertIn("        ci\\x1b[H: run 1", lines)

    def test_every_folder_of_several_gets_its_line(self):
        folders = [Folder("ci-1", [run(1)]), Folder("ci-2", []), Folder("ci-3", [run(1, "interrupted", host="b")])]
        self.assertEqual(table(folders)[:3], ["from ci-1: 1 runs on vm", "from ci-2: 0 runs", "from ci-3: 1 runs on b"])

    def test_no_counted_run_is_no_result(self):
        cases = [
            ("an empty folder", [Folder("a", [])], [
                "runs passed: 0 of 0",
                "no result: no run was counted",
            ]),
            ("only interrupted runs", [Folder("a", [run(1, "interrupted"), run(2, "interrupted")])], [
                "runs passed: 0 of 0",
                "no result: no run was counted",
                "runs stopped by the interrupt: 2 (not counted)",
            ]),
            ("two empty folders", [Folder("a", []), Folder("b", [])], [
                "from a: 0 runs",
                "from b: 0 runs",
                "runs passed: 0 of 0",
                "no result: no run was counted",
            ]),
        ]
        for name, folders, lines in cases:
            with self.subTest(name):
                self.assertEqual(table(folders), lines)
                self.assertFalse(all_passed(folders))

    def test_all_passed_leaves_out_interrupted_runs(self):
        self.assertTrue(all_passed([Folder("a", [run(1), run(2, "interrupted")])]))
        self.assertTrue(all_passed([Folder("a", [run(1)]), Folder("b", [])]))
        self.assertFalse(all_passed([Folder("a", [run(1)]), Folder("b", [run(1, LOST)])]))



DOUBLE = "stream_count=1 hook_count=1"
MISSING = "info.json missing: No such file or directory"


def perturbed(number, cls, command, calls, delay_ms, from_call=1, delayed=1):
    chaos = {"seed": 5, "command": command, "calls": calls, "from_call": from_call, "delay_ms": delay_ms,
             "delayed": {command if command != "all" else "listen": delayed}}
    return RunRecord(run=number, cls=cls, status=0 if cls == "pass" else 101, time_ms=700,
                     report=None if cls == "pass" else f"run-{number}", host="vm", start_ms=number, chaos=chaos)


class ChaosTableTest(unittest.TestCase):
    def test_findings_and_runs_past_the_limits_with_their_perturbations(self):
        runs = [
            perturbed(1, DOUBLE, "listen", "remove/rename", 40, from_call=3),
            perturbed(2, "pass", "listen", "remove/rename", 300, from_call=3),
            perturbed(3, DOUBLE, "listen", "remove/rename", 180, from_call=2),
            perturbed(4, DOUBLE, "all", "read/write", 20),
            perturbed(5, MISSING, "listen", "open", 120),
            perturbed(6, "pass", "stop", "open", 120),
            perturbed(7, DOUBLE, "send", "open", 3, delayed=0),
        ]
        self.assertEqual(table([Folder("soak", runs)]), [
            "chaos seed: 5",
            "runs passed: 2 of 7",
            "runs failed: 4",
            f"     4  {DOUBLE}",
            "        runs 1, 3, 4, 7",
            "        2 with remove/rename of the listener delayed 40-180 ms, from call 2-3 (of 3 runs so perturbed)",
            "        1 with read/write of every command delayed 20 ms, from call 1 (of 1 run so perturbed)",
            "        1 with nothing delayed (of 1 run so perturbed)",
            "perturbed past the check's limits: 1 (not failures)",
            f"     1  {MISSING}",
            "        run 5",
            "        1 with open of the listener delayed 120 ms, from call 1 (of 1 run so perturbed)",
            "run time: median 0.700 s, 95th percentile 0.700 s, maximum 0.700 s",
        ])

    def test_runs_past_the_limits_alone_pass(self):
        folder = Folder("soak", [perturbed(1, "pass", "listen", "open", 5), perturbed(2, MISSING, "listen", "open", 120)])
        self.assertTrue(all_passed([folder]))
        self.assertFalse(all_passed([Folder("soak", [perturbed(1, MISSING, "listen", "open", 20)])]))

    def test_many_kinds_of_perturbation_are_cut(self):
        kinds = [("listen", "open"), ("send", "open"), ("stop", "open"), ("hook-check", "open"), ("listen", "look up"),
                 ("send", "look up")]
        runs = [perturbed(n, DOUBLE, command, calls, 10) for n, (command, calls) in enumerate(kinds, 1)]
        self.assertEqual(table([Folder("soak", runs)])[-2], "        2 with other perturbations")


if __name__ == "__main__":
    unittest.main()
