#!/usr/bin/env python3
"""The include graph between the folders of src/, checked against the layers of src/layers.txt.

    scripts/layers.py          prints each folder -> folder edge with its number of includes
    scripts/layers.py --check  prints every include of a folder above its own and exits 1 if any
"""
import os
import re
import sys
from collections import Counter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers():
    """{folder: layer number}, the lowest layer 0."""
    layers = {}
    with open(os.path.join(ROOT, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            folders = line.split("#", 1)[0].split()
            if folders:
                number = len(set(layers.values()))
                layers.update((folder, number) for folder in folders)
    return layers


def folder_of(path):
    """The src/ folder a path lies in; None for a file at src/'s top or outside src/."""
    rel = os.path.relpath(os.path.normpath(path), os.path.normpath(ROOT))
    parts = rel.split(os.sep)
    return parts[0] if len(parts) > 1 and parts[0] != ".." else None


def resolve(including_file, name):
    """The file an include names, looked for beside the including file first, then under src/."""
    for base in (os.path.dirname(including_file), ROOT):
        candidate = os.path.join(base, name)
        if os.path.isfile(candidate):
            return candidate
    return None


def includes():
    """(including file, included file) for every include of one of src/'s own files."""
    for folder, _, files in os.walk(ROOT):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    match = INCLUDE.match(line)
                    target = match and resolve(path, match.group(1))
                    if target:
                        yield path, target


def main():
    layers = read_layers()
    edges = Counter()
    faults = []
    for path, target in includes():
        source, dest = folder_of(path), folder_of(target)
        if source is None or dest is None or source == dest:
            continue
        edges[(source, dest)] += 1
        shown = os.path.relpath(path, os.path.join(ROOT, ".."))
        if source not in layers:
            faults.append(f"{shown}: folder {source} has no layer in src/layers.txt")
        elif dest not in layers:
            faults.append(f"{shown}: includes folder {dest}, which has no layer in src/layers.txt")
        elif layers[dest] > layers[source]:
            faults.append(f"{shown}: {source} includes {os.path.relpath(target, ROOT)} of the higher {dest}")
    if "--check" in sys.argv[1:]:
        for fault in sorted(set(faults)):
            print(fault, file=sys.stderr)
        return 1 if faults else 0
    for (source, dest), count in sorted(edges.items(), key=lambda e: (layers.get(e[0][0], 99), e[0])):
        upward = "  UPWARD" if layers.get(dest, 99) > layers.get(source, 99) else ""
        print(f"{source} -> {dest} ({count}){upward}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
