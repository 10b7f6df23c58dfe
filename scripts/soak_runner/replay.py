"""--replay DIR/run-N: the kept run whose perturbation every run repeats,
and how often its failure came back."""

import os
import re

from .options import UsageError
from .perturbation import from_record
from .record import RESULTS, read_folder
from .text import visible


def kept_run(path):
    """The run that path (DIR/run-N) names, and its perturbation.
    UsageError when the folder has no such run or the run no perturbation."""
    folder, name = os.path.split(path.rstrip("/"))
    match = re.fullmatch(r"run-([0-9]+)", name)
    if not match:
        raise UsageError(f"--replay takes a run of a kept soak, DIR/run-N, not {visible(path)}")
    if not os.path.isfile(os.path.join(folder, RESULTS)):
        raise UsageError(f"--replay: no {RESULTS} in {visible(folder)}")
    number = int(match.group(1))
    run = next((r for r in read_folder(folder).runs if r.run == number), None)
    if run is None:
        raise UsageError(f"--replay: {visible(folder)} has no run {number}")
    perturbation = from_record(run.chaos)
    if perturbation is None:
        raise UsageError(f"--replay: run {number} of {visible(folder)} was not perturbed by --chaos")
    return run, perturbation


def reproduced(runs, cls):
    """The last line of a replay: of the runs counted, those whose class is
    the kept run's."""
    counted = [r for r in runs if r.counted()]
    return f"reproduced {sum(1 for r in counted if r.cls == cls)} of {len(counted)}"
