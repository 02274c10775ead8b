#!/usr/bin/env python3
"""Checks the layers of src/: platform <- core <- screen folders <- app.

A file may include headers of its own folder and of lower layers only, and a screen folder no other
screen folder's header: one screen opens another folder's screen by name (InterfaceRegistry::makeScreen),
registered in src/app/. Inside the platform, each sub-folder is a library of its own (PLATFORM below), and a
library may include only itself and the libraries below it. Looks at #include lines of .h and .cpp files
and at the <header> entries of .ui forms, and at the libraries each folder's CMakeLists.txt links, so that
the library graph stays a tree. Exits 1 and names every breach.

--graph prints the library graph instead: which library includes which, with the number of includes."""

import collections
import pathlib
import re
import sys

LOWER = {"platform": 0, "core": 1}
APP = "app"
# The platform's libraries, each with the libraries it links (the ones directly below it).
PLATFORM = {
    "foundation": (),
    "ui": ("foundation",),
    "graph": ("ui",),
    "media": ("ui",),
    "desktop": ("media",),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/([^"]+)"')
UI_HEADER = re.compile(r"<header>([a-z_]+)/([^<]+)</header>")
LINKS = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)")


def rank(folder):
    if folder in LOWER:
        return LOWER[folder]
    return 3 if folder == APP else 2


def below(library):
    """Every platform library that `library` may include, itself excluded."""
    seen, todo = set(), list(PLATFORM.get(library, ()))
    while todo:
        lower = todo.pop()
        if lower not in seen:
            seen.add(lower)
            todo.extend(PLATFORM[lower])
    return seen


def platform_order():
    return ", ".join(f"{library} <- {', '.join(sorted(links))}" if links else library
                     for library, links in PLATFORM.items())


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


def platform_library(parts, split):
    """The platform library of a path below src/platform/ (its parts after "platform"); None while the
    platform is one library (its sources lie directly in src/platform/)."""
    return parts[0] if split and len(parts) > 1 else None


def platform_is_split(src):
    return not any(path.suffix in (".h", ".cpp") for path in (src / "platform").glob("*"))


def sources(src):
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".ui") or not path.is_file():
            continue
        parts = path.relative_to(src).parts
        if parts[0] in folders:
            yield path, parts, folders


def check(src):
    problems = []
    split = platform_is_split(src)
    strays = set()
    for path, parts, folders in sources(src):
        folder = parts[0]
        library = platform_library(parts[1:], split) if folder == "platform" else None
        if library is not None and library not in PLATFORM and library not in strays:
            strays.add(library)
            problems.append(f"src/platform/{library}/ is no library of the platform's order ({platform_order()})")
        for number, target, header in includes(path):
            if target not in folders:
                continue
            where = f"{path.relative_to(src.parent)}:{number}"
            if target == folder:
                if library in PLATFORM:
                    included = platform_library(pathlib.PurePosixPath(header).parts, split)
                    if included != library and included not in below(library):
                        problems.append(f"{where}: platform/{library} includes platform/{header}: a platform "
                                        f"library may include only itself and those below it ({platform_order()})")
                continue
            if rank(target) > rank(folder):
                problems.append(f"{where}: {folder} includes {target}/{header}: a lower layer may not "
                                f"include a higher one (platform <- core <- screen folders <- app)")
            elif rank(target) == rank(folder) == 2:
                problems.append(f"{where}: {folder} includes {target}/{header}: a screen folder opens another "
                                f"folder's screen by name (InterfaceRegistry::makeScreen, registered in src/app/)")
    folders = {p.name for p in src.iterdir() if p.is_dir()}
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
    return problems


def library_name(folder, rest, split):
    if folder == "platform":
        library = platform_library(rest, split)
        return f"platform/{library}" if library else "platform"
    return folder


def graph(src):
    edges = collections.defaultdict(collections.Counter)
    split = platform_is_split(src)
    for path, parts, folders in sources(src):
        own = library_name(parts[0], parts[1:], split)
        edges[own]
        for _, target, header in includes(path):
            if target in folders:
                other = library_name(target, pathlib.PurePosixPath(header).parts, split)
                if other != own:
                    edges[own][other] += 1
    lines = []
    for library in sorted(edges, key=lambda name: (-rank(name.split("/")[0]), name)):
        used = ", ".join(f"{other} ({count})" for other, count in sorted(edges[library].items()))
        lines.append(f"{library} -> {used}" if used else library)
    return lines


def main(arguments):
    wanted_graph = "--graph" in arguments
    arguments = [argument for argument in arguments if argument != "--graph"]
    src = pathlib.Path(arguments[0] if arguments else pathlib.Path(__file__).resolve().parent.parent / "src")
    if wanted_graph:
        print("\n".join(graph(src)))
        return 0
    problems = check(src)
    for problem in problems:
        print(problem)
    print(f"layer check: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
