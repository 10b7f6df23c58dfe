"""The picture of a soak: every run's time against when it started,
coloured by its class, beside a histogram of the run times. A race shows as
a few dots of another colour among the passes; a run that waited out one of
the check's limits shows as a dot on or above that limit's line. Under
--chaos each run's marker is the shape of the class of calls its
perturbation delayed. Merged folders lie one after the other along the
axis, each from its own time 0, and failures that would cover each other
are moved apart, so that every failure shows.

Drawn with matplotlib (Debian's python3-matplotlib), imported only here so
that the soak runs without it.
"""

import math
import warnings

# The check's own limits, drawn as lines: how long it waits for the message
# to be sighted, and how long for a listener to exit once stopped.
LIMITS = ((2.0, "2 s: wait for the message"), (12.0, "12 s: wait for the listener's exit"))

# The marker of each class of perturbed calls; runs without a perturbation
# (or that delayed nothing) are dots.
SHAPES = {"remove/rename": "s", "read/write": "^", "open": "D", "list folders": "v", "look up": "P", "wait/poll": "X"}
UNPERTURBED = "o"

# The runs' axes in inches (the figure's 11 x 4.5, less the histogram and
# the margins), and a failure's marker across, also in inches: what the
# moving apart of failures measures with.
AXES_INCHES = (7.3, 3.6)
FAILURE_MARKER_INCHES = 0.09
# The longest label in the legend.
LABEL_LENGTH = 80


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


def shape(run):
    chaos = run.chaos
    if not isinstance(chaos, dict):
        return UNPERTURBED
    delayed = chaos.get("delayed")
    if isinstance(delayed, dict) and not any(isinstance(n, int) and n > 0 for n in delayed.values()):
        return UNPERTURBED
    return SHAPES.get(chaos.get("calls"), UNPERTURBED)


def words(text):
    return text.split(" ")


def shortened(label):
    """A label too long for the legend loses its leading parts ("assertion
    ... failed: ", "exactly-once invariant violated: "): the check's
    messages say last what tells one failure from another; one still too
    long is cut."""
    while len(label) > LABEL_LENGTH and ": " in label[:-2]:
        label = label.split(": ", 1)[1]
    return label if len(label) <= LABEL_LENGTH else label[:LABEL_LENGTH - 1] + "…"


def legend_labels(classes):
    """The legend's label of each class: the failures without the words
    that all of them begin and end with (so that three double deliveries
    of different counts read "stream_count=1 hook_count=1", "stream_count=2
    hook_count=0", ...), shortened; distinct for distinct classes."""
    failures = [cls for cls in classes if cls != "pass"]
    split = {cls: words(cls) for cls in failures}
    lead = trail = 0
    if len(failures) > 1:
        shortest = min(len(w) for w in split.values())
        while lead < shortest and len({tuple(w[:lead + 1]) for w in split.values()}) == 1:
            lead += 1
        while trail < shortest - lead and len({tuple(w[len(w) - trail - 1:]) for w in split.values()}) == 1:
            trail += 1
    labels = {}
    for cls in classes:
        if cls == "pass":
            labels[cls] = cls
            continue
        w = split[cls]
        middle = " ".join(w[lead:len(w) - trail])
        label = middle or cls
        labels[cls] = shortened(label)
    # Two classes that still read alike are told apart by their order.
    seen = {}
    for cls in classes:
        seen.setdefault(labels[cls], []).append(cls)
    for label, same in seen.items():
        if len(same) > 1:
            for number, cls in enumerate(same, 1):
                labels[cls] = f"{label} [{number}]"
    return labels


def placed(folders):
    """Each run's place along the axis, in seconds: a folder's runs from its
    own time 0, after the folders before it and a gap; and where each
    folder begins, for its label. folders: (name, runs) pairs."""
    spans = []
    for _, runs in folders:
        ends = [(r.start_ms + r.time_ms) / 1000 for r in runs if r.counted() and r.start_ms is not None]
        spans.append(max(ends) if ends else 0.0)
    gap = 0.04 * sum(spans) if len(folders) > 1 else 0.0
    at = {}
    starts = []
    offset = 0.0
    for (name, runs), span in zip(folders, spans):
        starts.append((name, offset))
        for r in runs:
            if r.counted() and r.start_ms is not None:
                at[id(r)] = offset + r.start_ms / 1000
        offset += span + gap
    return at, starts


def moved_apart(points, x_range, y_range):
    """Failures' points (x in seconds, y in seconds on the log scale) moved
    to the right, one marker at a time, until none covers another; in the
    given order, so the same runs give the same picture."""
    x_low, x_high = x_range
    y_low, y_high = (math.log10(v) for v in y_range)
    x_per_inch = (x_high - x_low) / AXES_INCHES[0]
    y_per_inch = (y_high - y_low) / AXES_INCHES[1]
    kept = []
    for x, y in points:
        ly = math.log10(y)
        while any(math.hypot((x - kx) / x_per_inch, (ly - ky) / y_per_inch) < FAILURE_MARKER_INCHES for kx, ky in kept):
            x += FAILURE_MARKER_INCHES * x_per_inch
        kept.append((x, ly))
    return [(x, 10 ** ly) for x, ly in kept]


def draw(results, path, title, folders=None):
    """Writes the SVG of the runs (RunRecords, their classes as they are to
    be shown; nothing_to_draw says they make a picture) to path; with
    folders ((name, runs) pairs, several), the folders one after another.
    Raises ImportError without matplotlib."""
    groups = series(results)
    import matplotlib  # ImportError goes to the caller
    matplotlib.use("svg")
    import matplotlib.pyplot as plt
    import matplotlib.lines
    import matplotlib.ticker
    # The same bytes for the same runs: no date in the file, fixed ids.
    matplotlib.rcParams["svg.hashsalt"] = "soak"
    matplotlib.rcParams["svg.fonttype"] = "none"
    # Labels are failure messages, drawn as they are: "$" in a path (c$)
    # is no mathematics.
    matplotlib.rcParams["text.parse_math"] = False
    matplotlib.rcParams["text.usetex"] = False

    folders = folders if folders and len(folders) > 1 else [("", results)]
    at, starts = placed(folders)
    every_time = [max(r.time_ms, 1) / 1000 for _, rs in groups for r in rs]
    # Run times on a log scale, so that the usual runs near half a second
    # and the limits at 2 s and 12 s show on one picture.
    low = min(min(every_time) * 0.8, 0.1)
    high = max(max(every_time) * 1.25, LIMITS[-1][0] * 1.5)
    x_high = max([at[id(r)] for _, rs in groups for r in rs] + [1e-3]) * 1.03
    x_range = (-0.02 * x_high, x_high)

    figure, (runs_axes, histogram_axes) = plt.subplots(
        1, 2, figsize=(11, 4.5), gridspec_kw={"width_ratios": [3, 1]}, sharey=True)
    # Passes in grey, so that every colour is a failure.
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    failures = iter(colours * (1 + len(groups) // len(colours)))
    labels = legend_labels([cls for cls, _ in groups])
    handles = []
    shapes_used = set()
    failure_points = []
    for number, (cls, rs) in enumerate(groups):
        colour = "#9a9a9a" if cls == "pass" else next(failures)
        points = [(at[id(r)], max(r.time_ms, 1) / 1000, shape(r)) for r in rs]
        if cls != "pass":
            failure_points.append((number, colour, points))
            continue
        by_shape = {}
        for x, y, s in points:
            by_shape.setdefault(s, []).append((x, y))
        for index, (s, xy) in enumerate(sorted(by_shape.items())):
            shapes_used.add(s)
            runs_axes.scatter([x for x, _ in xy], [y for _, y in xy], s=9, marker=s, color=colour, zorder=2,
                              gid=f"class-{number + 1}" if index == 0 else f"class-{number + 1}-{index}")
        handles.append(matplotlib.lines.Line2D([], [], linestyle="", marker="o", color=colour, markersize=4,
                                               label=f"{labels[cls]} ({len(rs)})"))
    # Failures last, in the order the table lists them, moved apart where
    # they would cover each other.
    order = [(number, colour, x, y, s) for number, colour, points in failure_points for x, y, s in points]
    moved = moved_apart([(x, y) for _, _, x, y, _ in order], x_range, (low, high))
    for number, colour, points in failure_points:
        cls, rs = groups[number]
        mine = [(m, s) for (n, _, _, _, s), m in zip(order, moved) if n == number]
        by_shape = {}
        for (x, y), s in mine:
            by_shape.setdefault(s, []).append((x, y))
        for index, (s, xy) in enumerate(sorted(by_shape.items())):
            shapes_used.add(s)
            runs_axes.scatter([x for x, _ in xy], [y for _, y in xy], s=36, marker=s, color=colour, zorder=3,
                              edgecolors="white", linewidths=0.4,
                              gid=f"class-{number + 1}" if index == 0 else f"class-{number + 1}-{index}")
        handles.append(matplotlib.lines.Line2D([], [], linestyle="", marker="o", color=colour, markersize=5,
                                               label=f"{labels[cls]} ({len(rs)})"))
    runs_axes.set_yscale("log")
    runs_axes.set_ylim(low, high)
    runs_axes.set_xlim(*x_range)
    runs_axes.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    edges = [low * (high / low) ** (step / 60) for step in range(61)]
    histogram_axes.hist(every_time, bins=edges, orientation="horizontal", color="#5b7fa6")
    # Counts on a scale that is linear up to 1 and logarithmic above, so
    # that a handful of slow runs shows beside thousands of quick ones.
    histogram_axes.set_xscale("symlog", linthresh=1)
    histogram_axes.set_xlim(left=0)
    histogram_axes.xaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    for at_s, name in LIMITS:
        for axes in (runs_axes, histogram_axes):
            axes.axhline(at_s, color="#c0392b", linestyle="--", linewidth=0.8)
        runs_axes.annotate(name, (0, at_s), xycoords=("axes fraction", "data"), xytext=(4, 3),
                           textcoords="offset points", fontsize=8, color="#c0392b")
    if len(starts) > 1:
        for name, start in starts:
            if start > 0:
                runs_axes.axvline(start - 0.02 * x_high, color="#cccccc", linewidth=0.8, zorder=1)
            runs_axes.annotate(name, (start, 1), xycoords=("data", "axes fraction"), xytext=(2, -10),
                               textcoords="offset points", fontsize=7, color="#555555")
        runs_axes.set_xlabel("run started (s after its folder's soak began; the folders one after another)")
    else:
        runs_axes.set_xlabel("run started (s after the soak began)")
    runs_axes.set_ylabel("run time (s, log scale)")
    runs_axes.set_title(title, fontsize=10, loc="left")
    legend = runs_axes.legend(handles=handles, loc="lower right", fontsize=7, markerscale=1.2)
    perturbed = [s for s in SHAPES.values() if s in shapes_used]
    if perturbed:
        runs_axes.add_artist(legend)
        names = {s: calls for calls, s in SHAPES.items()}
        shape_handles = [matplotlib.lines.Line2D([], [], linestyle="", marker=s, color="#555555", markersize=4,
                                                 label=names[s]) for s in perturbed]
        runs_axes.legend(handles=shape_handles, loc="lower left", fontsize=7, title="calls delayed", title_fontsize=7)
    histogram_axes.set_xlabel("runs (log scale above 1)")
    histogram_axes.set_title("run times", fontsize=10, loc="left")
    with warnings.catch_warnings():
        # A glyph missing from the font (a failure message in a script the
        # font lacks) is drawn as a box; the soak's output needs no word on it.
        warnings.simplefilter("ignore", UserWarning)
        figure.tight_layout()
        figure.savefig(path, format="svg", metadata={"Date": None})
    plt.close(figure)
