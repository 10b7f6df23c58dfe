"""One run as results.jsonl keeps it, and the runs of one results folder."""

import dataclasses
import json
import math
import os

from .json_lines import json_objects

RESULTS = "results.jsonl"


@dataclasses.dataclass(frozen=True)
class RunRecord:
    run: int
    # "pass", "interrupted", or the failure's row in the table.
    cls: str
    # None when the line held no whole number.
    status: int | None
    time_ms: float
    # The folder of the run's kept outputs, or None.
    report: str | None
    host: str
    # When the run started, in ms after the soak began; None when unknown.
    start_ms: float | None
    # Under --chaos, its perturbation and what it delayed (a JSON object);
    # otherwise None, and no such field in the line.
    chaos: dict | None = None

    def counted(self):
        return self.cls != "interrupted"

    def passed(self):
        return self.cls == "pass"

    def line(self):
        fields = {"run": self.run, "class": self.cls, "status": self.status, "time_ms": self.time_ms,
                  "report": self.report, "host": self.host, "start_ms": self.start_ms}
        if self.chaos is not None:
            fields["chaos"] = self.chaos
        return json.dumps(fields, ensure_ascii=False, separators=(",", ":")) + "\n"


def whole(value):
    # JSON's true and false are ints to Python.
    return isinstance(value, int) and not isinstance(value, bool)


def time_value(value):
    """A time in ms as a number, or None: NaN, infinities and times before
    the start are no time."""
    if whole(value) or isinstance(value, float):
        return value if math.isfinite(value) and value >= 0 else None
    return None


def from_object(value):
    """The run a results line holds, or None when a field that the table
    needs is unusable: such a line is skipped as a line cut short is."""
    run, cls, host, time_ms = value.get("run"), value.get("class"), value.get("host"), time_value(value.get("time_ms"))
    if not whole(run) or run < 1 or not isinstance(cls, str) or not isinstance(host, str) or time_ms is None:
        return None
    status, report = value.get("status"), value.get("report")
    return RunRecord(run=run, cls=cls, status=status if whole(status) else None, time_ms=time_ms,
                     report=report if isinstance(report, str) else None, host=host,
                     start_ms=time_value(value.get("start_ms")),
                     chaos=value.get("chaos") if isinstance(value.get("chaos"), dict) else None)


def read_runs(lines):
    runs = (from_object(value) for value in json_objects(lines))
    return [run for run in runs if run is not None]


@dataclasses.dataclass(frozen=True)
class Folder:
    """A results folder: its name as given, and its runs in file order."""
    name: str
    runs: list


def read_folder(name):
    with open(os.path.join(name, RESULTS), encoding="utf-8", errors="replace") as lines:
        return Folder(name, read_runs(lines))
