"""--merge: the table over results kept in several folders (one per CI
machine, say), drawn in soak-merged.svg in the current folder."""

import os

from .drawing import draw_picture
from .options import UsageError
from .output import print_lines
from .paths import CALLER_DIR
from .record import RESULTS, read_folder
from .table import all_passed, table
from .text import visible

MERGED_PICTURE = "soak-merged.svg"


def distinct(names):
    """The folders named, each once, by the name it was first given (a
    folder named twice, as good, good/ and ./good, is read once)."""
    seen = set()
    kept = []
    for name in names:
        name = name.rstrip("/") or "/"
        where = os.path.realpath(name)
        if where not in seen:
            seen.add(where)
            kept.append(name)
    return kept


def merge(names):
    if not names:
        raise UsageError("--merge needs at least one folder of results")
    # Named as given, read from where the caller is.
    os.chdir(CALLER_DIR)
    names = distinct(names)
    for name in names:
        if not os.path.isfile(os.path.join(name, RESULTS)):
            raise UsageError(f"no results.jsonl in {visible(name)}")
    folders = [read_folder(name) for name in names]
    print_lines(table(folders))
    draw_picture([r for folder in folders for r in folder.runs], MERGED_PICTURE)
    return 0 if all_passed(folders) else 1
