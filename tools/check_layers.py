#!/usr/bin/env python3
"""Checks the layers of src/: platform <- core <- screen folders <- app.

A file may include headers of its own folder and of lower layers only, and a screen folder no other
screen folder's header: one screen opens another folder's screen by name (InterfaceRegistry::makeScreen),
registered in src/app/. Looks at #include lines of .h and .cpp files and at the <header> entries of .ui
forms, and at the libraries each folder's CMakeLists.txt links, so that the library graph stays a tree.
Exits 1 and names every breach."""

import pathlib
import re
import sys

LOWER = {"platform": 0, "core": 1}
APP = "app"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/([^"]+)"')
UI_HEADER = re.compile(r"<header>([a-z_]+)/([^<]+)</header>")
LINKS = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)")


def rank(folder):
    if folder in LOWER:
        return LOWER[folder]
    return 3 if folder == APP else 2


def links(path):
    """The libraries of each target_link_libraries call in a CMakeLists.txt, with the call's line."""
    text = path.read_text(encoding="utf-8")
    for match in LINKS.finditer(text):
        number = text.count("\n", 0, match.start()) + 1
        for name in match.group(2).split():
            yield number, name


def includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    pattern = UI_HEADER if path.suffix == ".ui" else INCLUDE
    for number, line in enumerate(text.splitlines(), 1):
        for match in pattern.finditer(line):
            yield number, match.group(1), match.group(2)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    problems = []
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
                problems.append(f"{where}: {folder} includes {target}/{header}: a screen folder opens another "
                                f"folder's screen by name (InterfaceRegistry::makeScreen, registered in src/app/)")
    for folder in sorted(folders):
        cmake = src / folder / "CMakeLists.txt"
        if not cmake.is_file():
            continue
        for number, library in links(cmake):
            if library == folder or library not in folders:
                continue
            if rank(library) > rank(folder) or rank(library) == rank(folder) == 2:
                problems.append(f"{cmake.relative_to(src.parent)}:{number}: {folder} links {library}: a library "
                                f"links only lower layers, so that the library graph is a tree")
    for problem in problems:
        print(problem)
    print(f"layer check: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
