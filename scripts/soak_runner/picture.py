"""The picture of a soak: every run's time against when it started,
coloured by its class, beside a histogram of the run times. A race shows as
a few dots of another colour among the passes; a run that waited out one of
the check's limits shows as a dot on or above that limit's line.

Drawn with matplotlib (Debian's python3-matplotlib), imported only here so
that the soak runs without it.
"""

import warnings

# The check's own limits, drawn as lines: how long it waits for the message
# to be sighted, and how long for a listener to exit once stopped.
LIMITS = ((2.0, "2 s: wait for the message"), (12.0, "12 s: wait for the listener's exit"))


def series(results):
    """One series per class, passes first, then failures by count as the
    table lists them; interrupted runs and runs without a start time are
    left out."""
    drawn = [r for r in results if r.counted() and r.start_ms is not None]
    by_class = {}
    for r in drawn:
        by_class.setdefault(r.cls, []).append(r)
    order = sorted(by_class, key=lambda cls: (cls != "pass", -len(by_class[cls]), cls))
    return [(cls, by_class[cls]) for cls in order]


def nothing_to_draw(results):
    """Why the runs make no picture, or None when they make one."""
    return None if series(results) else "no finished run has a start time"


def draw(results, path, title):
    """Writes the SVG of the runs (RunRecords, their classes as they are to
    be shown; nothing_to_draw says they make a picture) to path. Raises
    ImportError without matplotlib."""
    groups = series(results)
    import matplotlib  # ImportError goes to the caller
    matplotlib.use("svg")
    import matplotlib.pyplot as plt
    import matplotlib.ticker
    # The same bytes for the same runs: no date in the file, fixed ids.
    matplotlib.rcParams["svg.hashsalt"] = "soak"
    matplotlib.rcParams["svg.fonttype"] = "none"
    # Labels are failure messages, drawn as they are: "$" in a path (c$)
    # is no mathematics.
    matplotlib.rcParams["text.parse_math"] = False
    matplotlib.rcParams["text.usetex"] = False

    figure, (runs_axes, histogram_axes) = plt.subplots(
        1, 2, figsize=(11, 4.5), gridspec_kw={"width_ratios": [3, 1]}, sharey=True)
    # Passes in grey, so that every colour is a failure.
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    failures = iter(colours * (1 + len(groups) // len(colours)))
    for number, (cls, rs) in enumerate(groups):
        colour = "#9a9a9a" if cls == "pass" else next(failures)
        label = cls if len(cls) <= 70 else cls[:67] + "..."
        runs_axes.scatter([r.start_ms / 1000 for r in rs], [r.time_ms / 1000 for r in rs],
                          s=9 if cls == "pass" else 22, color=colour, label=f"{label} ({len(rs)})",
                          gid=f"class-{number + 1}", zorder=3 if cls != "pass" else 2)
    # Run times on a log scale, so that the usual runs near half a second
    # and the limits at 2 s and 12 s show on one picture.
    every_time = [max(r.time_ms, 1) / 1000 for _, rs in groups for r in rs]
    low = min(min(every_time) * 0.8, 0.1)
    high = max(max(every_time) * 1.25, LIMITS[-1][0] * 1.5)
    runs_axes.set_yscale("log")
    runs_axes.set_ylim(low, high)
    runs_axes.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    edges = [low * (high / low) ** (step / 60) for step in range(61)]
    histogram_axes.hist(every_time, bins=edges, orientation="horizontal", color="#5b7fa6")
    for at, name in LIMITS:
        for axes in (runs_axes, histogram_axes):
            axes.axhline(at, color="#c0392b", linestyle="--", linewidth=0.8)
        runs_axes.annotate(name, (0, at), xycoords=("axes fraction", "data"), xytext=(4, 3),
                           textcoords="offset points", fontsize=8, color="#c0392b")
    runs_axes.set_xlabel("run started (s after the soak began)")
    runs_axes.set_ylabel("run time (s, log scale)")
    runs_axes.set_title(title, fontsize=10, loc="left")
    runs_axes.legend(loc="lower right", fontsize=7, markerscale=1.5)
    histogram_axes.set_xlabel("runs")
    histogram_axes.set_title("run times", fontsize=10, loc="left")
    with warnings.catch_warnings():
        # A glyph missing from the font (a failure message in a script the
        # font lacks) is drawn as a box; the soak's output needs no word on it.
        warnings.simplefilter("ignore", UserWarning)
        figure.tight_layout()
        figure.savefig(path, format="svg", metadata={"Date": None})
    plt.close(figure)
