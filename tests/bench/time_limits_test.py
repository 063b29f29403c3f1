#!/usr/bin/env python3
"""A bench that hangs fails within its bound, and a bench's run leaves nothing behind:
bench/run_all.py runs each run.sh apart and kills one still going at its time limit with
everything it started, whatever session that put itself in, and removes what it made, and so it
does when it is stopped or killed itself; a program measured by measured_run is killed at its own
limit and raises. A figure whose rounds reach across its target gets no verdict."""
import contextlib
import glob
import hashlib
import os
import select
import signal
import socket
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

RUNS = run_all.RUNS

# A run.sh that goes on as the benches' do: a daemon in a session of its own whose parent has
# ended, and a Wine server of its own that stays (as the download bench keeps one) in a prefix
# under TMPDIR; then its end. {screen} gives it an X screen of its own, as the window benches have.
BENCH_SCRIPT = """{screen}trap 'echo cleaned up' EXIT
{ignore}
setsid -f sleep 600
export WINEPREFIX="$TMPDIR/prefix"
mkdir "$WINEPREFIX"
wineserver -p
echo ready >"${{READY:-/dev/stdout}}"
{end}
"""

TEST_MARK = "TIME_LIMITS_TEST"

SCREEN = 'if [ -z "${DISPLAY:-}" ]; then exec %s bash "$0"; fi\n' % os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "virtual-display.sh")


def display_of(scratch):
    """(display number, its X server's id) that the run's X screen recorded in its folder."""
    record, = glob.glob(os.path.join(scratch, "launcher-display.*", "display"))
    with open(record) as f:
        number, server = f.read().split()
    return int(number), server


def x_files_left(number, server):
    """What the X server `server` left of display `number` under /tmp: its lock, while it still
    names it (a server that chose its display makes none), and the socket, while nothing answers
    on it (another server may take the display once it is free)."""
    left = []
    with contextlib.suppress(OSError), open("/tmp/.X%d-lock" % number) as f:
        left += ["lock"] if f.read().strip() == server else []
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect("/tmp/.X11-unix/X%d" % number)
        except ConnectionRefusedError:
            left.append("socket")
        except FileNotFoundError:
            pass
    return left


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
        with contextlib.suppress(ProcessLookupError), process_handle(pid) as handle:
            signal.pidfd_send_signal(handle, signal.SIGKILL)


@contextlib.contextmanager
def process_handle(pid):
    handle = os.pidfd_open(int(pid))
    try:
        yield handle
    finally:
        os.close(handle)


def wait_until_ended(folder, seconds=120):
    """Waits for the processes that inherited this test's mark for `folder` to end (a run's keeper
    goes on after the program that started it is killed); those still running at the end."""
    deadline = time.monotonic() + seconds
    left = left_running(folder)
    while left and time.monotonic() < deadline:
        with contextlib.suppress(ProcessLookupError), process_handle(left[0]) as handle:
            select.select([handle], [], [], max(0, deadline - time.monotonic()))
        left = left_running(folder)
    return left


def wait_until_ready(fifo, process, seconds=120):
    """Waits for the bench script to say "ready" into `fifo`; False when `process` ends first."""
    ready = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)  # never at its end: only a line wakes it
    try:
        with process_handle(process.pid) as ended:
            woken = select.select([ready, ended], [], [], seconds)[0]
        return ready in woken and os.read(ready, 64) == b"ready\n"
    finally:
        os.close(ready)


# bench/run_all.py itself, with its bench folder and registry in the test's folder and a bench
# "download" there.
RUN_ALL = """import sys
sys.path.insert(0, {bench!r})
import run_all
import isolated_run
if not {namespace!r}:
    isolated_run.namespace_command = lambda: []
run_all.BENCH_FOLDER = run_all.RUNS = {folder!r}
sys.argv = ["run_all.py", "--benches", "download", "--runs", "1", "--out", {out!r}]
run_all.main()
"""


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
                        f.write(BENCH_SCRIPT.format(screen="", ignore=ignore, end=end))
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


    def test_a_stopped_script_goes_no_further(self):
        # A script with no trap of its own, the first process of its namespace where there is one:
        # stopped, it ends as its program does instead of going on to its next step.
        for way, namespace in [("in a namespace", isolated_run.namespace_command()), ("found by their mark", [])]:
            with self.subTest(way=way), tempfile.TemporaryDirectory() as folder:
                script = os.path.join(folder, "run.sh")
                with open(script, "w") as f:
                    f.write("sleep 600 &\necho ready\nwait\necho next step\n")
                env = dict(os.environ, **{TEST_MARK: folder})
                run = isolated_run.IsolatedRun(["bash", script], os.path.join(folder, "run-1.tmp"), subprocess.PIPE,
                                               env=env, namespace=namespace)
                self.addCleanup(end_left_running, folder)
                with run.process.stdout as output:
                    self.assertEqual(output.readline(), b"ready\n")
                    self.assertIsNone(run.kill(grace_seconds=60))
                    self.assertNotIn(b"next step", output.read())
                self.assertEqual(left_running(folder), [])


class StoppedRunAllTest(unittest.TestCase):
    """bench/run_all.py stopped or killed while a bench with an X screen runs."""

    WAYS = [("in a namespace", isolated_run.namespace_command()), ("found by their mark", [])]

    def start_run_all(self, folder, namespace):
        """Starts run_all.py on a bench that goes on as the benches do; returns it once the bench
        is under way, the bench's output folder and its display (display_of)."""
        os.makedirs(os.path.join(folder, "download"))
        with open(os.path.join(folder, "download", "run.sh"), "w") as f:
            f.write(BENCH_SCRIPT.format(screen=SCREEN, ignore="", end="sleep 600"))
        os.makedirs(os.path.join(folder, "build", "bin"))
        open(os.path.join(folder, "build", "bin", "launcher.exe"), "w").close()
        os.mkfifo(os.path.join(folder, "ready"))
        out = os.path.join(folder, "out")
        with open(os.path.join(folder, "run_all.py"), "w") as f:
            f.write(RUN_ALL.format(bench=BENCH, namespace=bool(namespace), folder=folder, out=out))
        env = dict(os.environ, **{TEST_MARK: folder, "LAUNCHER_BUILD_DIR": os.path.join(folder, "build"),
                                  "READY": os.path.join(folder, "ready")})
        run_all_process = subprocess.Popen([sys.executable, os.path.join(folder, "run_all.py")], env=env,
                                           stdout=subprocess.DEVNULL)
        self.addCleanup(run_all_process.kill)
        self.addCleanup(end_left_running, folder)
        self.assertTrue(wait_until_ready(os.path.join(folder, "ready"), run_all_process))
        return run_all_process, out, display_of(os.path.join(out, "download-1.tmp"))

    def assert_nothing_left(self, folder, out, display, seconds=120):
        self.assertEqual(wait_until_ended(folder, seconds), [])
        self.assertFalse(os.path.exists(os.path.join(out, "download-1.tmp")))
        self.assertEqual([name for name in os.listdir(folder) if len(name) == 40], [])  # the registry's entries
        self.assertEqual(x_files_left(*display), [])

    def test_a_stopped_or_killed_run_all_leaves_nothing(self):
        for way, namespace in self.WAYS:
            for number in (signal.SIGTERM, signal.SIGKILL):
                with self.subTest(way=way, signal=number.name), tempfile.TemporaryDirectory() as folder:
                    run_all_process, out, display = self.start_run_all(folder, namespace)
                    run_all_process.send_signal(number)
                    self.assertEqual(run_all_process.wait(120), -number)
                    # Stopped, it ends once the run has; killed, the run's keeper ends it.
                    self.assert_nothing_left(folder, out, display, 0 if number == signal.SIGTERM else 120)
                    with open(os.path.join(out, "download-1.txt")) as f:
                        log = f.read()
                    self.assertIn("cleaned up", log)  # the run ended on SIGTERM, not killed at once
                    if number == signal.SIGTERM:
                        self.assertIn("run_all.py: stopped by SIGTERM", log)

    def test_a_run_whose_keeper_was_killed_too_is_removed_at_the_next_start(self):
        for way, namespace in self.WAYS:
            with self.subTest(way=way), tempfile.TemporaryDirectory() as folder:
                run_all_process, out, display = self.start_run_all(folder, namespace)
                keeper, = [pid for pid in left_running(folder)
                           if b"isolated_run.py\0{" in read_command_line(pid)]  # its settings, not the init's --init
                # The keeper first, so that it cannot start ending the run when run_all.py is gone.
                with process_handle(keeper) as handle:
                    signal.pidfd_send_signal(handle, signal.SIGKILL)
                    select.select([handle], [], [])  # gone, and its lock with it
                run_all_process.kill()
                run_all_process.wait(120)
                if namespace:
                    self.assertEqual(wait_until_ended(folder), [])  # the namespace ended with its keeper
                self.assertTrue(os.path.exists(os.path.join(out, "download-1.tmp")))
                run_all.RUNS = folder
                self.addCleanup(setattr, run_all, "RUNS", RUNS)
                self.assertTrue(run_all.remove_earlier_runs())
                self.assert_nothing_left(folder, out, display)


class LeftRunsTest(unittest.TestCase):
    def test_only_a_runs_folder_is_removed(self):
        with tempfile.TemporaryDirectory() as folder:
            registry = os.path.join(folder, "runs")
            os.makedirs(registry)

            def register(name, mark=None, entry=None, link=False):
                """A folder holding `mark` as a run's, and an entry (named after it by default)."""
                path = os.path.join(folder, name)
                os.makedirs(path)
                if mark is not None:
                    with open(os.path.join(path, ".isolated-run"), "w") as f:
                        f.write(mark)
                if link:
                    os.symlink(path, path + "-link")
                    path += "-link"
                os.symlink(path, os.path.join(registry, entry or hashlib.sha1(path.encode()).hexdigest()))
                return path

            kept = [register("plain"), register("copied", mark=os.path.join(folder, "elsewhere")),
                    register("misnamed", mark=os.path.join(folder, "misnamed"), entry="0" * 40),
                    register("linked", mark=os.path.join(folder, "linked"), link=True)]
            run = register("run", mark=os.path.join(folder, "run"))
            self.assertEqual(isolated_run.remove_left_runs(registry), [(run, None)])
            self.assertFalse(os.path.exists(run))
            self.assertEqual([path for path in kept if not os.path.isdir(path)], [])
            self.assertEqual(os.listdir(registry), [])


def read_command_line(pid):
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            return f.read()
    except OSError:
        return b""


POSTERS = "idle CPU, three posters turning, window shown"


class NoiseTest(unittest.TestCase):
    """A figure gets a verdict only where its rounds fall on one side of the target."""

    @staticmethod
    def row(name):
        row, = [row for row in run_all.ROWS if row.name.startswith(name)]
        return row

    @staticmethod
    def paced_output(above, turns):
        return ("paced_floor_busy_percent 4.20 (floor)\npaced_panel_busy_percent 5.00 (panel / floor 1.19)\n"
                "paced_panel_above_floor_percent %s (target <= 1)\npaced_turns_above_floor_percent %s\n"
                "paced_above_floor_spread_percent 0 (the turns' largest less their smallest)\n" % (above, turns))

    @staticmethod
    def posters_output(ratio, ticks, shown):
        return ("idle CPU over 10 s (process + Wine server, %% of one core), median of 3 rounds, the measures"
                " alternating (each round's figures in brackets):\n"
                "  floor 1, the worker's tick: a program that only waits 2 ms in a loop      4.00 %%  (%s)\n"
                "  floor 2, window shown : a layered window blocked on its messages        1.00 %%  (1, 1, 1)\n"
                "  launcher, window shown , no posters      3.00 %%  / tick 0.75  / still window 3.00  (3, 3, 3)\n"
                "  launcher, window shown , three posters   7.92 %%  / tick %s (target <= 2.00)"
                "  / still window 7.92  (%s)\n" % (ticks, ratio, shown))

    @staticmethod
    def startup_output(ratio, runs):
        each = ["run %d: reference %s ms, launcher %s ms\n" % (i + 1, ref, own) for i, (ref, own) in enumerate(runs)]
        return ("".join(each) + "start to first shown frame (median of 3): reference 100 ms, launcher 190 ms\n"
                "  launcher / reference = 1.90; launcher / (2 x reference) = %s (target <= 1)\n" % ratio)

    def test_a_figure_whose_rounds_reach_across_its_target_gets_no_verdict(self):
        # (row, output, what the run shows, its result)
        cases = [
            # The paced download's share above its floor, target <= 1, against the turns' own.
            ("paced", self.paced_output("-0.96", "-2.10 -0.96 0.00"), "-0.96", True),
            ("paced", self.paced_output("0.50", "0.20 0.50 1.40"), "0.50 (rounds 0.20-1.40)", run_all.NOISE),
            ("paced", self.paced_output("4.73", "3.90 4.73 5.10"), "4.73", False),
            ("paced", self.paced_output("1.30", "0.90 1.30 1.50"), "1.30 (rounds 0.90-1.50)", run_all.NOISE),
            # The posters against the worker's tick, target <= 2.0: each round's ratio.
            (POSTERS, self.posters_output("1.98", "4.00, 5.00, 4.00", "7.92, 7.80, 8.24"),
             "1.98 (rounds 1.56-2.06)", run_all.NOISE),
            (POSTERS, self.posters_output("2.40", "4.00, 5.00, 4.00", "10.40, 12.00, 9.60"), "2.40", False),
            (POSTERS, self.posters_output("1.50", "4.00, 5.00, 0.00", "6.00, 7.50, 6.00"),
             "1.50 (rounds 1.50-inf)", run_all.NOISE),
            (POSTERS, self.posters_output("1.50", "4.00, 5.00, 4.00", "6.00, 7.50, 6.00"), "1.50", True),
            # The start-up against twice the reference's, target <= 1: each run's.
            ("start to first", self.startup_output("0.95", [(100, 190), (100, 210), (90, 170)]),
             "0.95 (rounds 0.94-1.05)", run_all.NOISE),
            ("start to first", self.startup_output("0.95", [(100, 190), (100, 195), (90, 170)]), "0.95", True),
        ]
        for name, output, text, met in cases:
            with self.subTest(row=name, figure=text):
                row = self.row(name)
                run = run_all.Run(row.bench, 1, "log.txt", 0, output, 0, 0)
                shown, _, result = run_all.figure_of(row, run)
                self.assertEqual((shown, result), (text, met))

    def test_every_row_with_rounds_finds_them(self):
        # The limited download's runs, one a line beside their median.
        line = ("  5.00 s from the first count (1.0 MiB) to the last byte (5.00 s in all, 5.00 s by the pacer's clock)"
                "    25.00 MiB/s  rate/limit = %s\n")
        output = "".join(line % ratio for ratio in ("1.0100", "1.0300", "1.0000"))
        output += "  median rate/limit = 1.0100 (target: within 2%, 0.98 to 1.02)\n"
        row = self.row("128 MiB under")
        self.assertEqual(row.rounds(output), [1.01, 1.03, 1.0])
        shown, _, result = run_all.figure_of(row, run_all.Run(row.bench, 1, "log.txt", 0, output, 0, 0))
        self.assertEqual((shown, result), ("1.0100 (rounds 1.00-1.03)", run_all.NOISE))
        # A row whose bench prints its median alone is judged on it.
        row = self.row("full repaint of the main window")
        output = "main window: full repaint: framework 15.00 ms, floor 10.00 ms, ratio 1.50\n"
        self.assertEqual(run_all.figure_of(row, run_all.Run(row.bench, 1, "log.txt", 0, output, 0, 0))[2], True)

    def test_the_verdict_counts_the_runs_without_one(self):
        def results(*met):
            return [("", "", each) for each in met]
        row = self.row("paced")
        self.assertEqual(run_all.verdict(results(True, True), row), "met")
        self.assertEqual(run_all.verdict(results(run_all.NOISE, True), row),
                         "the noise exceeds the measure in 1 of 2")
        self.assertEqual(run_all.verdict(results(False, run_all.NOISE, True), row),
                         "MISSED in 1 of 3; the noise exceeds the measure in 1 of 3")


class TimeLimitsTest(unittest.TestCase):
    def setUp(self):
        # The runs' registry of the test's own, not the clone's.
        registry = tempfile.TemporaryDirectory()
        self.addCleanup(registry.cleanup)
        run_all.RUNS = registry.name
        self.addCleanup(setattr, run_all, "RUNS", RUNS)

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
