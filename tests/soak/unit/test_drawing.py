"""The picture written beside the table: labels drawn as plain text, and a
drawing that fails costs one line, never the table or the status.
Draws with matplotlib, which the Linux presets install."""

import contextlib
import io
import os
import tempfile
import unittest
import xml.etree.ElementTree as ET
from unittest import mock

from soak_runner import drawing, picture
from soak_runner.record import RunRecord


def run(number, cls="pass"):
    return RunRecord(run=number, cls=cls, status=0, time_ms=600, report=None, host="vm", start_ms=number * 10)


def said(runs, path):
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        drawing.draw_picture(runs, path)
    return err.getvalue()


class DrawingTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.work.name, "runs.svg")

    def tearDown(self):
        self.work.cleanup()

    def test_labels_are_plain_text(self):
        classes = ["no such file: C:\\c$\\x$y", "a $x^2$ b", "one $ alone", "\x1b[2J$"]
        self.assertEqual(said([run(1)] + [run(n + 2, cls) for n, cls in enumerate(classes)], self.path), "")
        texts = " ".join("".join(t.itertext()) for t in ET.parse(self.path).getroot().iter("{http://www.w3.org/2000/svg}text"))
        for cls in ["no such file: C:\\c$\\x$y", "a $x^2$ b", "one $ alone", "\\x1b[2J$"]:
            with self.subTest(cls=cls):
                self.assertIn(f"{cls} (1)", texts)

    def test_a_failed_drawing_is_one_line(self):
        with mock.patch.object(picture, "draw", side_effect=ValueError("bad\nthings \x1b[H")):
            self.assertEqual(said([run(1)], self.path), "soak.sh: drew no picture: ValueError: bad\n")

    def test_nothing_to_draw_is_one_line(self):
        self.assertEqual(said([run(1, "interrupted")], self.path),
                         "soak.sh: drew no picture: no finished run has a start time\n")
        self.assertFalse(os.path.exists(self.path))


if __name__ == "__main__":
    unittest.main()
