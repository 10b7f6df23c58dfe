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
            ("a run that is true", good.replace('"run":1', '"run":true')),
            ("run 0", good.replace('"run":1', '"run":0')),
            ("no time", good.replace('"time_ms":600,', "")),
            ("a time of NaN", good.replace('"time_ms":600', '"time_ms":NaN')),
            ("an infinite time", good.replace('"time_ms":600', '"time_ms":Infinity')),
            ("a time too large for a float", good.replace('"time_ms":600', '"time_ms":1e999')),
            ("a negative time", good.replace('"time_ms":600', '"time_ms":-1')),
            ("a time that is text", good.replace('"time_ms":600', '"time_ms":"600"')),
            ("no class", good.replace('"class":"pass",', "")),
            ("a class that is no text", good.replace('"class":"pass"', '"class":null')),
            ("no host", good.replace(',"host":"vm"', "")),
            ("a host that is no text", good.replace('"host":"vm"', '"host":7')),
        ]
        for name, line in cases:
            with self.subTest(name):
                self.assertEqual(read_runs([good, line, good]), [record(), record()])

    def test_fields_the_table_needs_not_are_unknown_when_unusable(self):
        good = record().line()
        cases = [
            ("no start time", good.replace(',"start_ms":0', ""), record(start_ms=None)),
            ("a start time of NaN", good.replace('"start_ms":0', '"start_ms":NaN'), record(start_ms=None)),
            ("a status that is no number", good.replace('"status":0', '"status":"0"'), record(status=None)),
            ("a report that is no text", good.replace('"report":null', '"report":[1]'), record(report=None)),
        ]
        for name, line, run in cases:
            with self.subTest(name):
                self.assertEqual(read_runs([line]), [run])


if __name__ == "__main__":
    unittest.main()
