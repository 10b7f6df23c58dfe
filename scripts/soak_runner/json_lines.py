"""JSON objects one a line, as the check's report and results.jsonl hold
them."""

import json


def json_objects(lines):
    """The JSON objects among lines; a line cut short (a job killed while
    writing) or anything else is skipped."""
    for line in lines:
        try:
            value = json.loads(line)
        except ValueError:
            continue
        if isinstance(value, dict):
            yield value
