#!/usr/bin/env python3
"""Writes content JSON in the layout the content folder keeps: an object key per line, indented by
one space per level, and a list of plain values (a position, a colour, a list of names) on one line.

`scripts/content_json.py` rewrites every .json file under content/ in this layout; the values stay
exactly as they were (checked before each file is written). The layout keeps the files short to
read and quick to load: a position is one line, not five, and most of what the loader reads is
then text, not indentation. `dumps` is what the scripts that write content use.
"""
import json
import pathlib
import sys


def _plain(value):
    return not isinstance(value, (dict, list))


def _dump(value, depth):
    pad = " " * (depth + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{pad}{json.dumps(k)}: {_dump(v, depth + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    if isinstance(value, list):
        if all(_plain(v) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [f"{pad}{_dump(v, depth + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
    return json.dumps(value)


def dumps(value):
    return _dump(value, 0) + "\n"


def main():
    root = pathlib.Path(__file__).resolve().parent.parent / "content"
    changed = 0
    for path in sorted(root.rglob("*.json")):
        text = path.read_text()
        value = json.loads(text)
        out = dumps(value)
        if json.loads(out) != value:
            sys.exit(f"{path}: the rewritten text would not read back the same")
        if out != text:
            path.write_text(out)
            changed += 1
    print(f"{changed} content files rewritten")


if __name__ == "__main__":
    main()
