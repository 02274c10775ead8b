#!/usr/bin/env python3
"""tools/check_layers.py on small trees of its own: a clean tree passes, each kind of breach fails."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"


class CheckLayersTest(unittest.TestCase):
    def tree(self, files):
        """A src/ of platform, core, two screen folders and app, plus `files` (path -> text) over it."""
        base = {
            "platform/foundation/Timer.h": "#pragma once\n",
            "platform/CMakeLists.txt": "target_link_libraries(platform PUBLIC Qt6::Core)\n",
            "core/Utility.h": '#pragma once\n#include "platform/foundation/Timer.h"\n',
            "core/CMakeLists.txt": "target_link_libraries(core PUBLIC platform)\n",
            "workout/Home.cpp": '#include "workout/Home.h"\n#include "core/Utility.h"\n',
            "workout/Home.h": "#pragma once\n",
            "workout/CMakeLists.txt": "target_link_libraries(workout PUBLIC core platform)\n",
            "settings/Menu.h": "#pragma once\n",
            "settings/CMakeLists.txt": "target_link_libraries(settings\n    PUBLIC core platform)\n",
            "app/Assembly.cpp": '#include "workout/Home.h"\n#include "settings/Menu.h"\n',
            "app/CMakeLists.txt": "target_link_libraries(app PUBLIC workout settings core platform)\n",
        }
        base.update(files)
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        src = pathlib.Path(folder.name) / "src"
        for name, text in base.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text, encoding="utf-8")
        return src

    def check(self, files):
        run = subprocess.run([sys.executable, str(CHECKER), str(self.tree(files))], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_a_clean_tree_passes(self):
        code, out = self.check({})
        self.assertEqual(code, 0, out)
        self.assertIn("0 problem(s)", out)

    def test_every_breach_fails_and_is_named(self):
        cases = {
            "lower includes higher": ({"core/Bad.cpp": '#include "workout/Home.h"\n'}, "core/Bad.cpp:1"),
            "platform includes core": ({"platform/Bad.h": '#include "core/Utility.h"\n'}, "platform/Bad.h:1"),
            "screen folder includes another": (
                {"workout/Bad.cpp": '#include "settings/Menu.h"\n'}, "workout/Bad.cpp:1"),
            "form names another folder's header": (
                {"settings/Bad.ui": "<ui><header>workout/Home.h</header></ui>\n"}, "settings/Bad.ui:1"),
            "screen library links another": (
                {"workout/CMakeLists.txt": "target_link_libraries(workout PUBLIC settings core platform)\n"},
                "workout links settings"),
            "core links a screen library": (
                {"core/CMakeLists.txt": "\ntarget_link_libraries(core PUBLIC platform workout)\n"},
                "core/CMakeLists.txt:2"),
        }
        for name, (files, named) in cases.items():
            with self.subTest(name):
                code, out = self.check(files)
                self.assertEqual(code, 1, out)
                self.assertIn(named, out)
                self.assertIn("1 problem(s)", out)


if __name__ == "__main__":
    unittest.main()
