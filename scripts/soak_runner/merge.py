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


def merge(names):
    if not names:
        raise UsageError("--merge needs at least one folder of results")
    names = [name.rstrip("/") or "/" for name in names]
    for name in names:
        if not os.path.isfile(os.path.join(CALLER_DIR, name, RESULTS)):
            raise UsageError(f"no results.jsonl in {visible(name)}")
    # Named as given, read from where the caller is.
    os.chdir(CALLER_DIR)
    folders = [read_folder(name) for name in names]
    print_lines(table(folders))
    draw_picture([r for folder in folders for r in folder.runs], MERGED_PICTURE)
    return 0 if all_passed(folders) else 1
