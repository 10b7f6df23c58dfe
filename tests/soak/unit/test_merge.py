"""Which folders --merge reads."""

import os
import tempfile
import unittest

from soak_runner.merge import distinct


class DistinctTest(unittest.TestCase):
    def setUp(self):
        self.previous = os.getcwd()
        self.work = tempfile.TemporaryDirectory()
        os.chdir(self.work.name)
        for name in ("good", "other"):
            os.mkdir(name)
        os.symlink("good", "link")

    def tearDown(self):
        os.chdir(self.previous)
        self.work.cleanup()

    def test_each_folder_once_by_its_first_name(self):
        cases = [
            (["good", "good/", "./good"], ["good"]),
            (["./good/", "other", "good"], ["./good", "other"]),
            (["link", "good"], ["link"]),
            (["good", os.path.join(self.work.name, "good")], ["good"]),
            (["other", "good", "other//"], ["other", "good"]),
            (["/", "//"], ["/"]),
        ]
        for names, kept in cases:
            with self.subTest(names=names):
                self.assertEqual(distinct(names), kept)


if __name__ == "__main__":
    unittest.main()
