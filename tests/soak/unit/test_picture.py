"""Which runs the picture draws, and in which series."""

import unittest

from soak_runner.picture import nothing_to_draw, series
from soak_runner.record import RunRecord


def run(number, cls="pass", start_ms=0):
    return RunRecord(run=number, cls=cls, status=0, time_ms=600, report=None, host="vm", start_ms=start_ms)


class SeriesTest(unittest.TestCase):
    def test_passes_first_then_failures_by_count(self):
        runs = [run(1, "b"), run(2), run(3, "a"), run(4, "a"), run(5, "c"), run(6, "interrupted"),
                run(7, "b", start_ms=None)]
        self.assertEqual([(cls, [r.run for r in rs]) for cls, rs in series(runs)],
                         [("pass", [2]), ("a", [3, 4]), ("b", [1]), ("c", [5])])

    def test_nothing_to_draw(self):
        self.assertEqual(nothing_to_draw([run(1, "interrupted"), run(2, start_ms=None)]),
                         "no finished run has a start time")
        self.assertIsNone(nothing_to_draw([run(1)]))


if __name__ == "__main__":
    unittest.main()
