"""How many runs at once the open-file limit allows."""

import unittest

from soak_runner.descriptors import most_at_once


class MostAtOnceTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            # The usual limit of 1,024 with a few open: natively one each.
            (1024, 9, False, 983),
            # Under Wine the wine server's share decides: 1,024 allows 20.
            (1024, 9, True, 20),
            (1_048_576, 9, True, 21_844),
            (64, 9, False, 23),
            # Never fewer than one: a start that then fails is an error of
            # the soak, which ends what it started.
            (16, 9, False, 1),
            (64, 9, True, 1),
        ]
        for limit, used, windows, most in cases:
            with self.subTest(limit=limit, used=used, windows=windows):
                self.assertEqual(most_at_once(limit, used, windows), most)


if __name__ == "__main__":
    unittest.main()
