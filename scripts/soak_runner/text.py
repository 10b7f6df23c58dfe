"""Texts from runs as the table shows them."""

import re


def visible(text):
    """Text from results as it can be shown on a terminal: control
    characters (which could move the cursor, set a window title or clear
    the screen) written as escapes."""
    out = []
    for ch in text:
        code = ord(ch)
        if code < 0x20 or code == 0x7F:
            out.append(f"\\x{code:02x}")
        elif 0x80 <= code <= 0x9F:
            out.append(f"\\u{code:04x}")
        else:
            out.append(ch)
    return "".join(out)


def masked(text):
    """A failure's first line with the run's unique names and long numbers
    masked, so that equal failures fall together."""
    text = re.sub(r"stream_hook_race-[A-Za-z0-9]{6}", "stream_hook_race-…", text)
    return re.sub(r"[0-9]{3,}", "…", text)
