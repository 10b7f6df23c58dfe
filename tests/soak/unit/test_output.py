"""A stream that cannot be written costs what was to be written there,
never an error of the soak."""

import os
import unittest

from soak_runner.output import write


class WriteTest(unittest.TestCase):
    def test_a_closed_pipe_swallows_the_rest(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        with open(write_end, "w", encoding="utf-8") as stream:
            write(stream, "runs passed: 1 of 1\n")
            write(stream, "kept: somewhere\n")
            # The null device now takes what is written, and the flush at
            # the end too.
            self.assertTrue(os.path.samestat(os.fstat(stream.fileno()), os.stat(os.devnull)))


if __name__ == "__main__":
    unittest.main()
