"""One run as results.jsonl keeps it, and the runs of one results folder."""

import dataclasses
import json
import os

from .json_lines import json_objects

RESULTS = "results.jsonl"


@dataclasses.dataclass(frozen=True)
class RunRecord:
    run: int
    # "pass", "interrupted", or the failure's row in the table.
    cls: str
    status: int
    time_ms: float
    # The folder of the run's kept outputs, or None.
    report: str | None
    host: str
    # When the run started, in ms after the soak began; None when unknown.
    start_ms: float | None

    def counted(self):
        return self.cls != "interrupted"

    def passed(self):
        return self.cls == "pass"

    def line(self):
        fields = {"run": self.run, "class": self.cls, "status": self.status, "time_ms": self.time_ms,
                  "report": self.report, "host": self.host, "start_ms": self.start_ms}
        return json.dumps(fields, ensure_ascii=False, separators=(",", ":")) + "\n"


def from_object(value):
    """The run a results line holds, or None when it cannot be used."""
    if not isinstance(value.get("run"), int) or not isinstance(value.get("time_ms"), (int, float)):
        return None
    start_ms = value.get("start_ms")
    return RunRecord(run=value["run"], cls=str(value.get("class")), status=value.get("status"),
                     time_ms=value["time_ms"], report=value.get("report"), host=value.get("host"),
                     start_ms=start_ms if isinstance(start_ms, (int, float)) else None)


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
