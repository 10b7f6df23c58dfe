"""--merge: the table over results kept in several folders (one per CI
machine, say), drawn in soak-merged.svg in the current folder or in the
folder that --keep names; the picture's path is the last line."""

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


def picture_folder(names):
    """The folders to merge, and where the picture goes: --keep DIR among
    them names its folder (made if missing)."""
    if "--keep" not in names:
        return names, "."
    at = names.index("--keep")
    if at + 1 >= len(names):
        raise UsageError("--keep needs a value")
    return names[:at] + names[at + 2:], names[at + 1]


def merge(names):
    # Named as given, read from where the caller is.
    os.chdir(CALLER_DIR)
    names, where = picture_folder(names)
    if not names:
        raise UsageError("--merge needs at least one folder of results")
    names = distinct(names)
    for name in names:
        if not os.path.isfile(os.path.join(name, RESULTS)):
            raise UsageError(f"no results.jsonl in {visible(name)}")
    folders = [read_folder(name) for name in names]
    print_lines(table(folders))
    os.makedirs(where, exist_ok=True)
    path = os.path.join(where, MERGED_PICTURE) if where != "." else MERGED_PICTURE
    if draw_picture([r for folder in folders for r in folder.runs], path, folders):
        print_lines([f"picture: {visible(path)}"])
    return 0 if all_passed(folders) else 1
