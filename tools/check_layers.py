#!/usr/bin/env python3
"""Checks the layers of src/: platform <- core <- screen folders <- app.

A file may include headers of its own folder and of lower layers only; a screen folder may include
another screen folder's header only where src/openings.txt lists that opening. Looks at #include lines
of .h and .cpp files and at the <header> entries of .ui forms. Exits 1 and names every breach."""

import pathlib
import re
import sys

LOWER = {"platform": 0, "core": 1}
APP = "app"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/([^"]+)"')
UI_HEADER = re.compile(r"<header>([a-z_]+)/([^<]+)</header>")


def rank(folder):
    if folder in LOWER:
        return LOWER[folder]
    return 3 if folder == APP else 2


def read_openings(path):
    openings, problems = set(), []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        match = re.match(r"^([a-z_]+/\w+)\s*->\s*([a-z_]+/\w+)(\s.*)?$", line)
        if not match:
            problems.append(f"{path}:{number}: not '<folder>/<Screen> -> <folder>/<Screen>  why': {line}")
            continue
        openings.add((match.group(1), match.group(2)))
    return openings, problems


def includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    pattern = UI_HEADER if path.suffix == ".ui" else INCLUDE
    for number, line in enumerate(text.splitlines(), 1):
        for match in pattern.finditer(line):
            yield number, match.group(1), match.group(2)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    openings, problems = read_openings(src / "openings.txt")
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".ui") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in folders:
            continue
        for number, target, header in includes(path):
            if target == folder or target not in folders:
                continue
            where = f"{path.relative_to(src.parent)}:{number}"
            if rank(target) > rank(folder):
                problems.append(f"{where}: {folder} includes {target}/{header}: a lower layer may not "
                                f"include a higher one (platform <- core <- screen folders <- app)")
            elif rank(target) == rank(folder) == 2:
                screen = path.stem.removesuffix("_iPad")
                opening = (f"{folder}/{screen}", f"{target}/{pathlib.Path(header).stem}")
                if opening not in openings:
                    problems.append(f"{where}: {folder} includes {target}/{header}, which is no opening in "
                                    f"src/openings.txt ({opening[0]} -> {opening[1]})")
    for problem in problems:
        print(problem)
    print(f"layer check: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
