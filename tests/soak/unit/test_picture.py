"""Which runs the picture draws, and in which series."""

import unittest

from soak_runner.picture import legend_labels, moved_apart, nothing_to_draw, placed, series, shape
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



COUNTS = "assertion `left == right` failed: exactly-once invariant violated: stream_count={} hook_count={} (expected total=1)"


class LegendTest(unittest.TestCase):
    def test_labels_keep_what_tells_the_failures_apart(self):
        cases = [
            (["pass", COUNTS.format(1, 1), COUNTS.format(2, 0)],
             ["pass", "stream_count=1 hook_count=1", "stream_count=2 hook_count=0"]),
            # One kind alone, too long: without its leading parts.
            ([COUNTS.format(1, 1)], ["exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"]),
            (["info.json missing: No such file or directory (os error 2, kind NotFound)"],
             ["info.json missing: No such file or directory (os error 2, kind NotFound)"]),
            (["x" * 100], ["x" * 79 + "…"]),
            # Nothing in common: as they are, or their ends.
            (["panic: lost", "info.json missing: No such file"], ["panic: lost", "info.json missing: No such file"]),
            # One that is all of what the other begins with.
            (["panic", "panic now"], ["panic", "now"]),
            (["a b c", "a b c c"], ["a b c", "c"]),
        ]
        for classes, labels in cases:
            with self.subTest(classes=classes):
                self.assertEqual([legend_labels(classes)[cls] for cls in classes], labels)

    def test_labels_are_distinct(self):
        long_a = "x " * 50 + "tail"
        long_b = "x " * 50 + "y " * 50 + "tail"
        labels = legend_labels(["pass", long_a, long_b])
        self.assertEqual(len(set(labels.values())), 3)


class PlacesTest(unittest.TestCase):
    def test_folders_lie_one_after_another(self):
        a = [run(1, start_ms=0), run(2, start_ms=1000)]
        b = [run(1, start_ms=0), run(2, "interrupted", start_ms=500)]
        at, starts = placed([("a", a), ("b", b)])
        # a spans 1.6 s (its last run started at 1 s, took 0.6 s), b 0.6 s;
        # the gap is 4 % of both.
        self.assertEqual([round(at[id(r)], 3) for r in a + b[:1]], [0.0, 1.0, 1.688])
        self.assertNotIn(id(b[1]), at)
        self.assertEqual([(name, round(x, 3)) for name, x in starts], [("a", 0.0), ("b", 1.688)])

    def test_one_folder_from_its_start(self):
        rs = [run(1, start_ms=250)]
        at, starts = placed([("", rs)])
        self.assertEqual((at[id(rs[0])], starts), (0.25, [("", 0.0)]))

    def test_failures_that_would_cover_each_other_are_moved_apart(self):
        points = moved_apart([(1.0, 0.6), (1.0, 0.6), (1.0, 0.6), (5.0, 0.6)], (0, 10), (0.1, 18))
        self.assertEqual(len({x for x, _ in points}), 4)
        self.assertEqual(points[3], (5.0, 0.6))
        # Moved to the right, each by no more than a marker or two.
        self.assertTrue(1.0 == points[0][0] < points[1][0] < points[2][0] < 1.5)

    def test_markers_by_the_class_of_calls_delayed(self):
        def chaos(calls, delayed):
            return RunRecord(run=1, cls="pass", status=0, time_ms=600, report=None, host="vm", start_ms=0,
                             chaos={"calls": calls, "delayed": {"listen": delayed}})
        self.assertEqual([shape(run(1)), shape(chaos("open", 2)), shape(chaos("open", 0)), shape(chaos("what", 1))],
                         ["o", "D", "o", "o"])


if __name__ == "__main__":
    unittest.main()
