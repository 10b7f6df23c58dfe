"""One run's line in results.jsonl, written and read back."""

import unittest

from soak_runner.record import RunRecord, read_runs


def record(**fields):
    values = dict(run=1, cls="pass", status=0, time_ms=600, report=None, host="vm", start_ms=0)
    values.update(fields)
    return RunRecord(**values)


class LineTest(unittest.TestCase):
    def test_the_line_as_the_readme_shows_it(self):
        run = record(run=2, cls="lost: “x”", status=101, time_ms=615, report="run-2", start_ms=3)
        self.assertEqual(run.line(), '{"run":2,"class":"lost: “x”","status":101,"time_ms":615,'
                                     '"report":"run-2","host":"vm","start_ms":3}\n')

    def test_a_line_reads_back_as_the_run(self):
        run = record(run=7, cls="interrupted", status=130, time_ms=12.5, start_ms=None)
        self.assertEqual(read_runs([run.line()]), [run])


class ReadTest(unittest.TestCase):
    def test_unusable_lines_are_skipped(self):
        good = record().line()
        cases = [
            ("a line cut short", '{"run":21,"cla'),
            ("not an object", "[1, 2]"),
            ("an empty line", ""),
            ("a run that is no number", good.replace('"run":1', '"run":"1"')),
            ("no time", good.replace('"time_ms":600,', "")),
        ]
        for name, line in cases:
            with self.subTest(name):
                self.assertEqual(read_runs([good, line, good]), [record(), record()])

    def test_a_missing_start_time_is_unknown(self):
        line = record().line().replace(',"start_ms":0', "")
        self.assertEqual(read_runs([line]), [record(start_ms=None)])


if __name__ == "__main__":
    unittest.main()
