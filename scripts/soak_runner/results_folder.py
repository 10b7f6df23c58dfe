"""The folder a soak writes its results into, claimed for that soak alone
when it starts: results.jsonl is created there exclusively, so that a
second soak into the same --keep folder is refused rather than writing
over the first."""

import os
import shutil
import tempfile
import time

from .options import UsageError
from .record import RESULTS


class ResultsFolder:
    def __init__(self, path, made, results_file):
        self.path = path
        # Whether this soak made the folder, and so may remove it.
        self.made = made
        self.results_file = results_file

    @classmethod
    def claim(cls, path):
        """The --keep folder, made if missing; UsageError when it holds
        results already."""
        path = os.path.abspath(path)
        made = not os.path.isdir(path)
        os.makedirs(path, exist_ok=True)
        try:
            fd = os.open(os.path.join(path, RESULTS), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
        except FileExistsError:
            raise UsageError(f"{path} holds results already; name a new or empty folder") from None
        return cls(path, made, os.fdopen(fd, "w", encoding="utf-8"))

    @classmethod
    def new(cls, parent):
        """A new folder build/soak-<date>-<time>-XXXX in parent."""
        os.makedirs(parent, exist_ok=True)
        path = tempfile.mkdtemp(prefix=time.strftime("soak-%Y%m%d-%H%M%S-"), dir=parent)
        return cls(path, True, open(os.path.join(path, RESULTS), "x", encoding="utf-8"))

    def write(self, record):
        self.results_file.write(record.line())
        self.results_file.flush()

    def close(self):
        self.results_file.close()

    def release(self):
        """Gives the folder up before any run was recorded: removes the
        claim, and the folder where this soak made it."""
        self.close()
        os.remove(os.path.join(self.path, RESULTS))
        if self.made:
            try:
                os.rmdir(self.path)
            except OSError:
                pass

    def remove(self):
        self.close()
        shutil.rmtree(self.path, ignore_errors=True)
