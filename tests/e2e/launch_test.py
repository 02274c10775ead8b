#!/usr/bin/env python3
"""Starts the real trainer on a fresh home with the offscreen platform and checks what a launch leaves."""
import os
import plistlib
import select
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest

EXE = sys.argv.pop(1)
BUNDLE_ID = "org.workouttrainer.WorkoutTrainer"


class Trainer:
    """One run of the trainer; waits on its log lines, never on the clock."""

    def __init__(self, home):
        env = dict(os.environ)
        # Runtime and temporary files in the home too, so that the test's cleanup takes them all.
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.makedirs(os.path.join(home, "tmp"), exist_ok=True)
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
                   TMPDIR=os.path.join(home, "tmp"), QT_QPA_PLATFORM="offscreen")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.proc = subprocess.Popen([EXE], env=env, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.lines = []

    def wait_for_line(self, wanted, timeout=30):
        buffer = b""
        while True:
            ready, _, _ = select.select([self.proc.stderr], [], [], timeout)
            if not ready:
                raise AssertionError(f"no line {wanted!r} within {timeout}s; got {self.lines}")
            chunk = os.read(self.proc.stderr.fileno(), 4096)
            if not chunk:
                raise AssertionError(f"trainer ended before {wanted!r}; got {self.lines}")
            buffer += chunk
            *complete, buffer = buffer.split(b"\n")
            for line in complete:
                self.lines.append(line.decode(errors="replace"))
                if self.lines[-1] == wanted:
                    return

    def stop(self):
        """Ends a run that a failed test left going; a no-op after terminate."""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)
        self.proc.stderr.close()

    def terminate(self):
        self.proc.send_signal(signal.SIGTERM)
        rest = self.proc.stderr.read()
        self.lines += rest.decode(errors="replace").splitlines()
        return self.proc.wait(timeout=30)


class LaunchTest(unittest.TestCase):
    def setUp(self):
        # Removed also when the test fails, after the trainers it started have ended.
        folder = tempfile.TemporaryDirectory(prefix="wt-launch-")
        self.addCleanup(folder.cleanup)
        self.home = folder.name
        self.db = os.path.join(self.home, "data", BUNDLE_ID, "UserData.sql")
        self.defaults = os.path.join(self.home, "config", BUNDLE_ID, BUNDLE_ID + ".plist")

    def start(self):
        trainer = Trainer(self.home)
        self.addCleanup(trainer.stop)
        return trainer

    def read_defaults(self):
        with open(self.defaults, "rb") as f:
            return plistlib.load(f)

    def write_defaults(self, values):
        with open(self.defaults, "wb") as f:
            plistlib.dump(values, f)

    def columns(self):
        with sqlite3.connect(self.db) as con:
            return [row[1] for row in con.execute("PRAGMA table_info(Achievement)")]

    def test_first_launch_then_sigterm(self):
        trainer = self.start()
        trainer.wait_for_line("applicationDidBecomeActive")
        self.assertEqual(self.columns(),
                         ["AchievementId", "ExerciseId", "ExerciseDate", "ExerciseTime", "Achieved", "CalorieBurnt"])
        values = self.read_defaults()
        self.assertEqual(values["YOUR_BODY_WEIGHT"], "150.0")
        self.assertEqual(values["YOUR_WEIGHT_UNIT"], "1")
        self.assertEqual(values["INITIAL_WEIGHT_VALUES_SET"], "YES")
        self.assertIsNone(trainer.proc.poll(), "the trainer keeps running")
        self.assertEqual(trainer.terminate(), 0)
        self.assertEqual(self.read_defaults()["StartSession"], 0)

    def test_second_launch_keeps_changed_weight_and_restores_session(self):
        first = self.start()
        first.wait_for_line("applicationDidBecomeActive")
        self.assertEqual(first.terminate(), 0)
        values = self.read_defaults()
        values.update(YOUR_BODY_WEIGHT="72.5", YOUR_WEIGHT_UNIT="0", StartSession=2)
        self.write_defaults(values)
        second = self.start()
        second.wait_for_line("applicationDidBecomeActive")
        self.assertEqual(second.terminate(), 0)
        values = self.read_defaults()
        self.assertEqual(values["YOUR_BODY_WEIGHT"], "72.5")
        self.assertEqual(values["YOUR_WEIGHT_UNIT"], "0")
        self.assertEqual(values["StartSession"], 2)

    def test_old_database_gains_calorie_column_once(self):
        os.makedirs(os.path.dirname(self.db))
        with sqlite3.connect(self.db) as con:
            con.execute("CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, "
                        "ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER)")
            con.execute("INSERT INTO Achievement VALUES (NULL, 1, '2024-03-05', '19:05', 12)")
        logs = []
        for _ in range(2):
            trainer = self.start()
            trainer.wait_for_line("applicationDidBecomeActive")
            self.assertEqual(trainer.terminate(), 0)
            logs += trainer.lines
        self.assertEqual(logs.count("Adding CalorieBurnt to Database"), 1)
        self.assertIn("CalorieBurnt", self.columns())
        with sqlite3.connect(self.db) as con:
            self.assertEqual(con.execute("SELECT Achieved FROM Achievement").fetchall(), [(12,)])

    def test_sigint_also_saves_the_session(self):
        trainer = self.start()
        trainer.wait_for_line("applicationDidBecomeActive")
        trainer.proc.send_signal(signal.SIGINT)
        trainer.proc.stderr.read()
        self.assertEqual(trainer.proc.wait(timeout=30), 0)
        self.assertIn("StartSession", self.read_defaults())


if __name__ == "__main__":
    unittest.main(verbosity=2)
