"""Under --chaos, which failed runs are findings and which were perturbed
past the check's limits. A double delivery is always a finding: no delay
makes a correct tool print a message twice. A lost message, a session
that was not up in time, a stream or a call that did not end within its
bound can be the perturbation's doing: such a run counts apart, unless
the delay that was in force on the commands that bear on it stayed within
what the limit allows, a tenth of it, which a correct tool absorbs with
room to spare: then it is a finding too. A call that did not end counts
apart whenever it ran under the injector, which holds the call's outputs
as long as any process of the call runs."""

from .perturbation import COMMANDS

# A limit that a command meets whenever it ran under the injector.
ALWAYS = 0

# Failures that waited out one of the check's limits: a part of the
# failure's first line, the commands whose slowness can make a correct
# tool meet it, and the limit, in ms.
LIMITED = (
    # The listener's 500 ms to write its session.
    ("info.json missing", ("listen",), 500),
    # 2 s for the message to be seen, once hook-check has ended.
    ("stream_count=0 hook_count=0", ("listen", "send", "hook-check"), 2000),
    # 10 s for the listener's stream to end once it has gone.
    ("listener stream not read to its end", ("listen",), 10_000),
    # 10 s for each call. The injector holds a call's outputs until every
    # process of the call has ended, so a call that leaves one running (a
    # daemon) does not end under it, delayed or not: ALWAYS.
    ("send must end within", ("send",), ALWAYS),
    ("hook-check must end within", ("hook-check",), ALWAYS),
    # The soak's own limit of a run.
    ("timed out", COMMANDS, 120_000),
)
# The share of a limit that a delay may take and the run still be held to
# it.
ALLOWED_SHARE = 0.1

PAST_LIMITS = "perturbed past the check's limits"


def limited(cls):
    """The commands that bear on a failure and its limit, or None for a
    failure that no delay explains."""
    for part, commands, limit_ms in LIMITED:
        if part in cls:
            return commands, limit_ms
    return None


def injected_ms(chaos, commands):
    """How long the run's perturbation held the calls of those commands, in
    all: the calls delayed times the delay."""
    if not isinstance(chaos, dict):
        return 0
    delayed = chaos.get("delayed")
    delay_ms = chaos.get("delay_ms")
    if not isinstance(delayed, dict) or not isinstance(delay_ms, (int, float)):
        return 0
    counts = [delayed.get(command) for command in commands]
    return sum(count for count in counts if isinstance(count, int) and not isinstance(count, bool)) * delay_ms


def past_limits(cls, chaos):
    """Whether a failed run of class cls, perturbed by chaos (a results
    line's "chaos" object, or None), counts apart from the findings."""
    bound = limited(cls)
    if bound is None or chaos is None:
        return False
    commands, limit_ms = bound
    if limit_ms == ALWAYS:
        delayed = chaos.get("delayed")
        return isinstance(delayed, dict) and any(command in delayed for command in commands)
    return injected_ms(chaos, commands) > limit_ms * ALLOWED_SHARE
