"""Under --chaos, a failed run is a finding unless the delays on the
commands that bear on it explain it."""

import unittest

from soak_runner.findings import injected_ms, past_limits

DOUBLE = "assertion `left == right` failed: exactly-once invariant violated: stream_count=1 hook_count=1 (expected total=1)"
LOST = "assertion `left == right` failed: exactly-once invariant violated: stream_count=0 hook_count=0 (expected total=1)"
MISSING = "info.json missing: No such file or directory (os error 2, kind NotFound)"
SEND = "assertion `left == right` failed: send must exit 0; stderr: nelk: send refused (injected fault)"
SEND_LIMIT = "send must end within 10 s; stderr: "


def chaos(delay_ms, **delayed):
    return {"seed": 1, "command": "all", "calls": "open", "from_call": 1, "delay_ms": delay_ms,
            "delayed": {name.replace("_", "-"): count for name, count in delayed.items()}}


class PastLimitsTest(unittest.TestCase):
    def test_the_rule(self):
        cases = [
            # A double delivery, however long the delays.
            (DOUBLE, chaos(400, listen=50, hook_check=50), False),
            # info.json missing: the listener held over a tenth of the
            # check's 500 ms pause; not when only another command was, or
            # the listener no longer than that.
            (MISSING, chaos(60, listen=1), True),
            (MISSING, chaos(25, listen=2), False),
            (MISSING, chaos(400, send=3, stop=1), False),
            # A lost message: 2 s, and the listener, send and hook-check.
            (LOST, chaos(100, hook_check=3), True),
            (LOST, chaos(100, listen=2), False),
            (LOST, chaos(400, stop=5), False),
            # A call past its 10 s: that call, whenever it ran under the
            # injector, which holds its outputs while any of its processes
            # runs.
            (SEND_LIMIT, chaos(400, send=3), True),
            (SEND_LIMIT, chaos(2, send=0), True),
            (SEND_LIMIT, chaos(400, listen=30), False),
            ("timed out", chaos(400, listen=40), True),
            # A wrong status is no limit waited out.
            (SEND, chaos(400, send=30), False),
            # Without a perturbation, or one that delayed nothing.
            (MISSING, None, False),
            (MISSING, chaos(400), False),
        ]
        for cls, perturbation, expected in cases:
            with self.subTest(cls=cls, perturbation=perturbation):
                self.assertEqual(past_limits(cls, perturbation), expected)

    def test_a_damaged_object_delays_nothing(self):
        for value in [{}, {"delay_ms": "5", "delayed": {"listen": 3}}, {"delay_ms": 5, "delayed": []},
                      {"delay_ms": 5, "delayed": {"listen": True}}]:
            with self.subTest(value=value):
                self.assertEqual(injected_ms(value, ("listen",)), 0)


if __name__ == "__main__":
    unittest.main()
