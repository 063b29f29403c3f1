#!/usr/bin/env python3
"""A bench that hangs fails within its bound: bench/run_all.py kills a run.sh still going at its
time limit with everything it started, and a program measured by measured_run is killed at its
own and raises."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH)
sys.path.insert(0, os.path.join(BENCH, "support"))

import measured_run  # noqa: E402
import run_all  # noqa: E402


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A killed child not yet reaped by its parent (gone with it) counts as ended.
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0] != "Z"


class TimeLimitsTest(unittest.TestCase):
    def test_a_hung_run_is_killed_with_what_it_started(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "run.sh")
            child = os.path.join(folder, "child")
            with open(script, "w") as f:
                f.write("sleep 600 &\necho $! > %s\nwait\n" % child)
            log = os.path.join(folder, "log.txt")
            begun = time.monotonic()
            self.assertIsNone(run_all.run_script(script, log, 2 / 60))
            self.assertLess(time.monotonic() - begun, 60)
            with open(child) as f:
                pid = int(f.read())
            deadline = time.monotonic() + 30
            while alive(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(alive(pid))
            with open(log) as f:
                self.assertIn("killed", f.read())

    def test_a_run_that_ends_gives_its_exit_code(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "run.sh")
            with open(script, "w") as f:
                f.write("echo figure 1\nexit 4\n")
            self.assertEqual(run_all.run_script(script, os.path.join(folder, "log.txt"), 1), 4)

    def test_a_hung_run_fails_its_rows(self):
        hung = run_all.Run("window", 2, "log.txt", -9, "", 0, 0, hung_minutes=30)
        text, _, met = run_all.figure_of(run_all.ROWS[0], hung)
        self.assertTrue(text.startswith("FAILED (run 2, hung"))
        self.assertIs(met, False)

    def test_a_hung_measured_program_raises(self):
        begun = time.monotonic()
        with self.assertRaises(RuntimeError):
            measured_run.run(["sleep", "600"], timeout=1)
        self.assertLess(time.monotonic() - begun, 60)
        self.assertEqual(measured_run.run(["true"], timeout=60).returncode, 0)


if __name__ == "__main__":
    unittest.main()
