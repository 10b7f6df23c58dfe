"""The picture of the runs written beside their table: drawn where it can
be, otherwise one line that says why not, and the soak or merge goes on."""

import dataclasses

from . import packages, picture
from .output import say
from .text import visible


def draw_picture(runs, path, folders=None):
    """Draws the runs in path, the folders (Folders, when several are
    merged) one after another; whether it drew them."""
    counted = [r for r in runs if r.counted()]
    failed = sum(1 for r in counted if not r.passed())
    title = f"{len(counted)} runs, {failed} not passed"
    shown = [dataclasses.replace(r, cls=visible(r.cls)) for r in runs]
    try:
        why = picture.nothing_to_draw(shown) or packages.ensure_module("matplotlib", "python3-matplotlib")
        if why is None:
            shown_of = {id(r): s for r, s in zip(runs, shown)}
            by_folder = [(visible(f.name), [shown_of.get(id(r), r) for r in f.runs]) for f in folders or []]
            picture.draw(shown, path, title, by_folder)
    except ImportError:
        why = "matplotlib is not installed (Debian's python3-matplotlib)"
    except Exception as error:
        # Whatever the drawing meets costs the picture, never the table or
        # the status.
        why = visible(first_line(f"{type(error).__name__}: {error}"))
    if why:
        say(f"drew no picture: {why}")
    return not why


def first_line(text):
    return text.split("\n")[0]
