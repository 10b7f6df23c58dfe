"""Drawing a run's perturbation from the soak's seed, what the chaos
wrapper is handed, a results line read back, and the delayed calls counted
in the injector's log."""

import collections
import unittest

from soak_runner.perturbation import (ALL, CLASSES, COMMANDS, LONGEST_MS, SHORTEST_MS, Perturbation, delayed_calls,
                                      draw, from_record)


class DrawTest(unittest.TestCase):
    def test_the_same_seed_and_run_draw_the_same(self):
        self.assertEqual([draw(42, run) for run in range(1, 50)], [draw(42, run) for run in range(1, 50)])

    def test_seeds_and_runs_draw_apart(self):
        self.assertNotEqual([draw(42, run) for run in range(1, 50)], [draw(43, run) for run in range(1, 50)])
        self.assertGreater(len({draw(42, run) for run in range(1, 50)}), 40)

    def test_every_draw_is_in_bounds_and_every_choice_comes(self):
        drawn = [draw(7, run) for run in range(1, 3001)]
        for p in drawn:
            with self.subTest(p=p):
                self.assertEqual(p.seed, 7)
                self.assertIn(p.command, COMMANDS + (ALL,))
                self.assertIn(p.calls, CLASSES)
                self.assertTrue(1 <= p.from_call <= 6)
                self.assertTrue(SHORTEST_MS <= p.delay_ms <= LONGEST_MS[p.calls][0 if p.from_call == 1 else 1])
        self.assertEqual({p.command for p in drawn}, set(COMMANDS + (ALL,)))
        self.assertEqual({p.calls for p in drawn}, set(CLASSES))
        self.assertEqual({p.from_call for p in drawn}, {1, 2, 3, 4, 5, 6})
        # Every call of a class in about half the runs.
        self.assertAlmostEqual(collections.Counter(p.from_call == 1 for p in drawn)[True] / len(drawn), 0.5, delta=0.05)


class PerturbationTest(unittest.TestCase):
    def test_what_the_wrapper_reads(self):
        p = Perturbation(seed=3, command="listen", calls="list folders", from_call=2, delay_ms=150)
        self.assertEqual(p.environment(), "listen getdents,getdents64 2 150000")

    def test_a_results_line_read_back(self):
        p = Perturbation(seed=9, command="hook-check", calls="wait/poll", from_call=4, delay_ms=33)
        self.assertEqual(from_record(dict(p.record(), delayed={"hook-check": 2})), p)
        broken = [None, [], {}, dict(p.record(), command="poll"), dict(p.record(), calls="sleep"),
                  dict(p.record(), from_call=0), dict(p.record(), delay_ms="33"), dict(p.record(), seed=True)]
        for value in broken:
            with self.subTest(value=value):
                self.assertIsNone(from_record(value))


class DelayedCallsTest(unittest.TestCase):
    def test_counts(self):
        cases = [
            ([], 0),
            (['10 unlinkat(AT_FDCWD, "/a", 0) = 0\n'], 0),
            (['10 unlinkat(AT_FDCWD, "/a", 0) = 0 (DELAYED)\n', '11 unlink("/b") = -1 ENOENT (No such file) (DELAYED)\n'],
             2),
            # A call that another process's call interrupted in the log,
            # resumed later.
            (['10 unlinkat(AT_FDCWD, "/a", 0 <unfinished ...>\n', '11 read(3, "", 10) = 0\n',
              '10 <... unlinkat resumed>) = 0 (DELAYED)\n'], 1),
            # Killed while the injector held a call: its start and no end.
            (['10 unlinkat(AT_FDCWD, "/a", 0) = 0 (DELAYED)\n', '10 unlinkat(AT_FDCWD, "/b", 0'], 2),
            (['10 read(3, <unfinished ...>\n'], 1),
            (['10 exit_group(0) = ?\n', '10 +++ exited with 0 +++\n'], 0),
        ]
        for lines, count in cases:
            with self.subTest(lines=lines):
                self.assertEqual(delayed_calls(lines), count)


if __name__ == "__main__":
    unittest.main()
