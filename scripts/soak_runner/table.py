"""The table that sums up the runs of one or more results folders."""

from .findings import PAST_LIMITS, past_limits
from .perturbation import command_name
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


def runs_by_folder(folders, cls, merged, of_class):
    """The runs of one class (among of_class), named by folder when there
    are several."""
    chosen = {id(r) for r in of_class}
    named = [(folder.name, [r.run for r in folder.runs if r.cls == cls and id(r) in chosen]) for folder in folders]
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
# The most kinds of perturbation listed under a row of the table.
PERTURBATIONS_LISTED = 4


def perturbed_past_limits(run):
    return run.counted() and not run.passed() and past_limits(run.cls, run.chaos)


def failed(run):
    """A run that did not pass and that no perturbation explains: a
    failure, or under --chaos a finding."""
    return run.counted() and not run.passed() and not perturbed_past_limits(run)


def span(values, unit=""):
    low, high = min(values), max(values)
    return f"{low}{unit}" if low == high else f"{low}-{high}{unit}"


def perturbation_key(chaos):
    """What a row's perturbations are grouped by: the command and the
    class of calls; runs whose perturbation delayed no call fall
    together."""
    delayed = chaos.get("delayed")
    if isinstance(delayed, dict) and not any(isinstance(n, int) and n > 0 for n in delayed.values()):
        return None
    return (str(chaos.get("command")), str(chaos.get("calls")))


def perturbation_lines(rows_runs, every):
    """Under a row of the table, the perturbations of its runs, grouped so
    that a pattern stands out: how many of them each kind of perturbation
    had, the delays and first calls among those, and how many runs of the
    whole soak it had (a kind that every failure shares but few runs had
    is the pattern)."""
    perturbed = [r for r in rows_runs if r.chaos is not None]
    if not perturbed:
        return []
    in_all = {}
    for r in every:
        if r.chaos is not None and r.counted():
            key = perturbation_key(r.chaos)
            in_all[key] = in_all.get(key, 0) + 1
    groups = {}
    for r in perturbed:
        groups.setdefault(perturbation_key(r.chaos), []).append(r.chaos)
    ordered = sorted(groups.items(), key=lambda item: (-len(item[1]), item[0] is None, str(item[0])))
    lines = []
    for key, chaoses in ordered[:PERTURBATIONS_LISTED]:
        so_perturbed = in_all.get(key, len(chaoses))
        of = f"of {so_perturbed} run{'' if so_perturbed == 1 else 's'} so perturbed"
        if key is None:
            lines.append(f"        {len(chaoses)} with nothing delayed ({of})")
            continue
        command, calls = key
        delays = [c["delay_ms"] for c in chaoses if isinstance(c.get("delay_ms"), int)]
        firsts = [c["from_call"] for c in chaoses if isinstance(c.get("from_call"), int)]
        whose = "every command" if command == "all" else command_name(command)
        what = f"{visible(calls)} of {visible(whose)}"
        if delays:
            what += f" delayed {span(delays, ' ms')}"
        if firsts:
            what += f", from call {span(firsts)}"
        lines.append(f"        {len(chaoses)} with {what} ({of})")
    rest = sum(len(chaoses) for _, chaoses in ordered[PERTURBATIONS_LISTED:])
    if rest:
        lines.append(f"        {rest} with other perturbations")
    return lines


def chaos_seeds(every):
    seeds = sorted({r.chaos.get("seed") for r in every if r.chaos is not None and isinstance(r.chaos.get("seed"), int)})
    if not seeds:
        return None
    return ("chaos seed: " if len(seeds) == 1 else "chaos seeds: ") + ", ".join(str(seed) for seed in seeds)


def rows(folders, runs, merged, every):
    """One row per class of runs: how many, the class, then the runs and,
    under --chaos, their perturbations."""
    lines = []
    groups = {}
    for r in runs:
        groups.setdefault(r.cls, []).append(r)
    for cls, of_class in sorted(groups.items(), key=lambda item: (-len(item[1]), item[0])):
        lines.append(f"{len(of_class):>6}  {visible(cls)}")
        lines.append("        " + runs_by_folder(folders, cls, merged, of_class))
        lines.extend(perturbation_lines(of_class, every))
    return lines


def table(folders, stopped_by=None):
    """The table's lines over the folders' runs. Runs are named by folder
    only when there are several; interrupted runs are counted apart, and
    under --chaos so are the runs perturbed past the check's limits."""
    merged = len(folders) > 1
    every = [r for folder in folders for r in folder.runs]
    counted = [r for r in every if r.counted()]
    passed = sum(1 for r in counted if r.passed())
    failures = [r for r in counted if failed(r)]
    past = [r for r in counted if perturbed_past_limits(r)]
    stopped = len(every) - len(counted)
    times = sorted(r.time_ms for r in counted)
    lines = []
    if stopped_by:
        lines.append(f"stopped after {stopped_by}")
    seeds = chaos_seeds(every)
    if seeds:
        lines.append(seeds)
    if merged:
        for folder in folders:
            hosts = ", ".join(visible(h) for h in sorted({str(r.host) for r in folder.runs}))
            lines.append(f"from {visible(folder.name)}: {len(folder.runs)} runs" + (f" on {hosts}" if hosts else ""))
    lines.append(f"runs passed: {passed} of {len(counted)}")
    if not counted:
        lines.append(NO_RESULT)
    if failures:
        lines.append(f"runs failed: {len(failures)}")
        lines.extend(rows(folders, failures, merged, every))
    if past:
        lines.append(f"{PAST_LIMITS}: {len(past)} (not failures)")
        lines.extend(rows(folders, past, merged, every))
    if stopped:
        lines.append(f"runs stopped by the interrupt: {stopped} (not counted)")
    if times:
        lines.append(f"run time: median {seconds(median(times))} s, 95th percentile {seconds(percentile_95(times))} s, "
                     f"maximum {seconds(times[-1])} s")
    return lines


def all_passed(folders):
    """Whether the runs passed: no counted run failed, and there was one;
    interrupted runs count for nothing, nor do runs perturbed past the
    check's limits."""
    counted = [r for folder in folders for r in folder.runs if r.counted()]
    return bool(counted) and not any(failed(r) for r in counted)
