#!/usr/bin/env python3
"""A bench that hangs fails within its bound, and a bench's run leaves nothing behind:
bench/run_all.py runs each run.sh apart and kills one still going at its time limit with
everything it started, whatever session that put itself in, and removes what it made; a program
measured by measured_run is killed at its own limit and raises."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH)
sys.path.insert(0, os.path.join(BENCH, "support"))

import isolated_run  # noqa: E402
import measured_run  # noqa: E402
import run_all  # noqa: E402

# A run.sh that goes on as the benches' do: a daemon in a session of its own whose parent has
# ended, and a Wine server of its own that stays (as the download bench keeps one) in a prefix
# under TMPDIR; then its end.
BENCH_SCRIPT = """trap 'echo cleaned up' EXIT
{ignore}
setsid -f sleep 600
export WINEPREFIX="$TMPDIR/prefix"
mkdir "$WINEPREFIX"
wineserver -p
echo ready
{end}
"""

TEST_MARK = "TIME_LIMITS_TEST"


def left_running(folder):
    """The live processes that inherited this test's mark for `folder`."""
    line = b"\0%s=%s\0" % (TEST_MARK.encode(), folder.encode())
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                found += [pid] if line in b"\0" + f.read() else []
        except OSError:
            pass
    return found


def end_left_running(folder):
    """What a failed case left running, so that it outlives no test."""
    for pid in left_running(folder):
        try:
            os.kill(int(pid), signal.SIGKILL)
        except ProcessLookupError:
            pass


class RunApartTest(unittest.TestCase):
    def test_nothing_a_run_started_or_made_is_left(self):
        # (what the run does with SIGTERM, its end, the case, whether its own clean-up runs)
        cases = [
            ("", "exit 3", "ends by itself", True),
            ("", "sleep 600", "killed; ends on SIGTERM", True),
            ("trap '' TERM", "sleep 600", "killed; takes no SIGTERM", False),
        ]
        ways = [("in a namespace", isolated_run.namespace_command()), ("found by their mark", [])]
        for way, namespace in ways:
            for ignore, end, how, cleaned in cases:
                with self.subTest(way=way, how=how), tempfile.TemporaryDirectory() as folder:
                    script = os.path.join(folder, "run.sh")
                    with open(script, "w") as f:
                        f.write(BENCH_SCRIPT.format(ignore=ignore, end=end))
                    scratch = os.path.join(folder, "run-1.tmp")
                    env = dict(os.environ, **{TEST_MARK: folder})
                    run = isolated_run.IsolatedRun(["bash", script], scratch, subprocess.PIPE, env=env,
                                                   namespace=namespace)
                    self.addCleanup(end_left_running, folder)
                    with run.process.stdout as output:
                        self.assertEqual(output.readline(), b"ready\n")
                        if end.startswith("exit"):
                            self.assertEqual(run.wait(), 3)
                        else:
                            run.kill(grace_seconds=1)
                        self.assertIsNone(run.close())
                        self.assertEqual(left_running(folder), [])
                        self.assertFalse(os.path.exists(scratch))
                        if cleaned:
                            self.assertIn(b"cleaned up", output.read())


class TimeLimitsTest(unittest.TestCase):
    def test_a_hung_run_is_killed_at_its_limit(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "run.sh")
            with open(script, "w") as f:
                f.write("sleep 600\n")
            log = os.path.join(folder, "log.txt")
            begun = time.monotonic()
            self.assertEqual(run_all.run_script(script, log, 2 / 60), (None, None))
            self.assertLess(time.monotonic() - begun, 60)
            self.assertFalse(os.path.exists(os.path.join(folder, "log.tmp")))
            with open(log) as f:
                self.assertIn("killed", f.read())

    def test_a_run_that_ends_gives_its_exit_code(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "run.sh")
            with open(script, "w") as f:
                f.write("echo figure 1\nexit 4\n")
            self.assertEqual(run_all.run_script(script, os.path.join(folder, "log.txt"), 1), (4, None))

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
