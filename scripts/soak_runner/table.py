"""The table that sums up the runs of one or more results folders."""

from .text import visible


def seconds(ms):
    ms = int(ms + 0.5)
    return f"{ms // 1000}.{ms % 1000:03d}"


def run_list(runs):
    """Run numbers as the table names them: spans of consecutive runs, at
    most 20 of them."""
    spans = []
    for run in sorted(set(runs)):
        if spans and spans[-1][1] == run - 1:
            spans[-1][1] = run
        else:
            spans.append([run, run])
    parts = [f"{a}" if a == b else f"{a}, {b}" if b == a + 1 else f"{a}-{b}" for a, b in spans]
    text = ("run " if len(runs) == 1 else "runs ") + ", ".join(parts[:20])
    if len(parts) > 20:
        text += f", … ({len(runs)} runs in all)"
    return text


def runs_by_folder(folders, cls, merged):
    """The runs of one class, named by folder when there are several."""
    named = [(folder.name, [r.run for r in folder.runs if r.cls == cls]) for folder in folders]
    named = [(name, runs) for name, runs in named if runs]
    if not merged:
        return run_list([run for _, runs in named for run in runs])
    return "; ".join(f"{visible(name)}: {run_list(runs)}" for name, runs in named)


def median(times):
    n = len(times)
    return times[(n - 1) // 2] if n % 2 == 1 else (times[n // 2 - 1] + times[n // 2]) / 2


def percentile_95(times):
    return times[(len(times) * 95 + 99) // 100 - 1]


NO_RESULT = "no result: no run was counted"


def table(folders, stopped_by=None):
    """The table's lines over the folders' runs. Runs are named by folder
    only when there are several; interrupted runs are counted apart."""
    merged = len(folders) > 1
    every = [r for folder in folders for r in folder.runs]
    counted = [r for r in every if r.counted()]
    passed = sum(1 for r in counted if r.passed())
    failed = [r for r in counted if not r.passed()]
    stopped = len(every) - len(counted)
    times = sorted(r.time_ms for r in counted)
    lines = []
    if stopped_by:
        lines.append(f"stopped after {stopped_by}")
    if merged:
        for folder in folders:
            hosts = ", ".join(visible(h) for h in sorted({str(r.host) for r in folder.runs}))
            lines.append(f"from {visible(folder.name)}: {len(folder.runs)} runs" + (f" on {hosts}" if hosts else ""))
    lines.append(f"runs passed: {passed} of {len(counted)}")
    if not counted:
        lines.append(NO_RESULT)
    if failed:
        lines.append(f"runs failed: {len(failed)}")
        groups = {}
        for r in failed:
            groups[r.cls] = groups.get(r.cls, 0) + 1
        for cls, count in sorted(groups.items(), key=lambda item: (-item[1], item[0])):
            lines.append(f"{count:>6}  {visible(cls)}")
            lines.append("        " + runs_by_folder(folders, cls, merged))
    if stopped:
        lines.append(f"runs stopped by the interrupt: {stopped} (not counted)")
    if times:
        lines.append(f"run time: median {seconds(median(times))} s, 95th percentile {seconds(percentile_95(times))} s, "
                     f"maximum {seconds(times[-1])} s")
    return lines


def all_passed(folders):
    """Whether the runs passed: every counted run passed, and there was
    one; interrupted runs count for nothing."""
    counted = [r for folder in folders for r in folder.runs if r.counted()]
    return bool(counted) and all(r.passed() for r in counted)
