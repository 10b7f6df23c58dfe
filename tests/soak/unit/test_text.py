"""Texts of the results as the table shows them."""

import unittest

from soak_runner.text import masked, visible


class VisibleTest(unittest.TestCase):
    def test_control_characters_are_escaped(self):
        cases = [
            ("plain text", "plain text"),
            ("\x1b]0;title\x07", "\\x1b]0;title\\x07"),
            ("tab\there", "tab\\x09here"),
            ("\x7f", "\\x7f"),
            # C1 controls: a terminal may take U+009B for ESC [.
            ("\u009b1m", "\\u009b1m"),
            ("\u00a0é…", "\u00a0é…"),
        ]
        for text, shown in cases:
            with self.subTest(text=text):
                self.assertEqual(visible(text), shown)


class MaskedTest(unittest.TestCase):
    def test_unique_names_and_long_numbers_fall_together(self):
        cases = [
            ("stream_count=1 hook_count=1", "stream_count=1 hook_count=1"),
            ("took 12 ms", "took 12 ms"),
            ("took 1234 ms", "took … ms"),
            ("/tmp/stream_hook_race-a1B2c3/info.json missing", "/tmp/stream_hook_race-…/info.json missing"),
        ]
        for text, shown in cases:
            with self.subTest(text=text):
                self.assertEqual(masked(text), shown)


if __name__ == "__main__":
    unittest.main()
