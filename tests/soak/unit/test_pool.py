"""The waits of the process pool as poll takes them."""

import unittest

from soak_runner.pool import milliseconds


class MillisecondsTest(unittest.TestCase):
    def test_waits(self):
        cases = [
            (None, None),
            (0, 0),
            (0.0004, 1),
            (1.5, 1500),
            # A time limit too far off for one wait: waited for in steps
            # that poll can take (at most 2**31 - 1 ms).
            (3_000_000 * 3600, 3_600_000),
            (float("inf"), 3_600_000),
        ]
        for timeout_s, ms in cases:
            with self.subTest(timeout_s=timeout_s):
                self.assertEqual(milliseconds(timeout_s), ms)


if __name__ == "__main__":
    unittest.main()
