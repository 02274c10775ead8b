#!/usr/bin/env python3
"""tools/check_layers.py on small trees of its own: what it rejects, what it lets through, its graph."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"


def run(src, *arguments):
    done = subprocess.run([sys.executable, str(CHECK), str(src), *arguments], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class Tree:
    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        self.src = pathlib.Path(self.folder.name) / "src"
        for name, included in files.items():
            self.write(name, "".join(f'#include "{header}"\n' for header in included))

    def write(self, name, text):
        path = self.src / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")

    def __enter__(self):
        return self.src

    def __exit__(self, *exception):
        self.folder.cleanup()


class PlatformLibrariesTest(unittest.TestCase):
    SPLIT = {
        "platform/foundation/Ticker.h": [],
        "platform/ui/Panel.h": ["platform/foundation/Ticker.h"],
        "platform/graph/Plot.h": ["platform/ui/Panel.h", "platform/foundation/Ticker.h"],
        "platform/graph/charts/Surface.cpp": ["platform/graph/Plot.h"],
        "platform/media/Tune.h": ["platform/ui/Panel.h"],
        "platform/desktop/Bell.cpp": ["platform/media/Tune.h", "platform/foundation/Ticker.h"],
        "core/Delegate.cpp": ["platform/desktop/Bell.h", "platform/graph/Plot.h"],
    }

    def test_includes_down_the_order_pass(self):
        with Tree(self.SPLIT) as src:
            self.assertEqual(run(src), (0, ["layer check: 0 problem(s)"]))

    def test_wrong_includes_fail_with_where_and_what(self):
        cases = [
            # (file, its include, the problem named)
            ("platform/foundation/Ticker.h", "platform/ui/Panel.h", "platform/foundation includes platform/ui/Panel.h"),
            ("platform/ui/Panel.cpp", "platform/desktop/Bell.h", "platform/ui includes platform/desktop/Bell.h"),
            ("platform/graph/Plot.cpp", "platform/media/Tune.h", "platform/graph includes platform/media/Tune.h"),
            ("platform/media/tags/Tags.cpp", "platform/graph/Plot.h", "platform/media includes platform/graph/Plot.h"),
            ("platform/desktop/Lamp.cpp", "core/Delegate.h", "platform includes core/Delegate.h"),
        ]
        for name, header, problem in cases:
            with self.subTest(name=name), Tree({**self.SPLIT, name: [header]}) as src:
                status, lines = run(src)
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 2, lines)
                self.assertTrue(lines[0].startswith(f"src/{name}:1: {problem}"), lines[0])
                self.assertEqual(lines[1], "layer check: 1 problem(s)")

    def test_a_folder_outside_the_order_fails(self):
        with Tree({**self.SPLIT, "platform/extras/Thing.h": []}) as src:
            status, lines = run(src)
            self.assertEqual(status, 1)
            self.assertTrue(lines[0].startswith("src/platform/extras/ is no library of the platform's order"))

    def test_a_flat_platform_is_one_library(self):
        with Tree({"platform/Ticker.h": [], "platform/charts/Surface.cpp": ["platform/Ticker.h"],
                   "core/Delegate.cpp": ["platform/Ticker.h"]}) as src:
            self.assertEqual(run(src), (0, ["layer check: 0 problem(s)"]))

    def test_graph_names_each_library_and_what_it_includes(self):
        with Tree(self.SPLIT) as src:
            self.assertEqual(run(src, "--graph"), (0, [
                "core -> platform/desktop (1), platform/graph (1)",
                "platform/desktop -> platform/foundation (1), platform/media (1)",
                "platform/foundation",
                "platform/graph -> platform/foundation (1), platform/ui (1)",
                "platform/media -> platform/ui (1)",
                "platform/ui -> platform/foundation (1)",
            ]))


if __name__ == "__main__":
    unittest.main()
