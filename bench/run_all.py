#!/usr/bin/env python3
"""Runs the benches of the README's table several times and prints the table's rows.

Usage (from a clone, after scripts/build.sh):

    bench/run_all.py [--runs N] [--benches NAME,NAME...] [--out FOLDER] [--timeout MINUTES]

  --runs N      runs of each bench (default 3); the benches take turns, run 1 of every bench
                first, then run 2 of every bench, and so on, so that a change of load falls on
                all of them alike
  --benches     a comma-separated choice among: download, patch, progress_messages, window,
                startup, exit, webview, content (default: all of them, in that order)
  --out FOLDER  where each run's whole output is kept, one file per bench and run (default: a
                new folder bench-results/<date>-<time> in the clone)
  --timeout M   minutes a run of one bench may take (default 30, three times the longest run
                seen under load); a run still going then is killed with everything it started

The build measured is $LAUNCHER_BUILD_DIR, default build/ in the clone (as for every run.sh).

Each bench runs through its own run.sh (bench/<name>/run.sh), which makes a throw-away Wine
prefix and, where the bench shows windows, a virtual X screen. The benches that serve files
use Debian's nginx (scripts/setup.sh, which scripts/build.sh runs, installs it).

Each run is kept apart (bench/support/isolated_run.py): it runs in a PID namespace of its own
where the machine can make one (unshare, as root or through a user namespace), with a TMPDIR of
its own, <output file without .txt>.tmp, which holds its Wine prefix, its X screen's folder and
its work files. When the run ends, or is killed at its time limit, every process it started has
ended with it, whatever session it put itself in (nginx, the Wine server and Wine's services),
and the folder is removed; a folder that cannot be removed is named, and the script ends with
exit code 1. Where no namespace can be made, the run's processes are found by a mark in their
environment, which a program that rewrites its own (nginx) escapes.

The same holds when this script is stopped: on SIGTERM, SIGINT (Ctrl+C) or SIGHUP it ends the
run going on as at its time limit, removes its folder and ends by that signal, without printing
the table; killed outright (SIGKILL), the run's keeper (a process of its own, in a session of its
own) sees it gone and does the same. Should the keeper be killed outright too, the kernel ends
the run with it (and a namespace with everything in it), and the next start of this script
removes the folder (once it has checked it is the run's), kills what a run outside a namespace
left, and removes the socket its killed X server left, before its first run (the runs going on
are registered in bench-results/.runs).

What it prints, after every bench's runs are done: one line per figure of the README's table,

    | bench | figure | per run | floor per run | target | verdict |

with the figure of every run in order, the floor each figure was divided by (or compared with)
in the same run, the target, and "met" when every run met it or "MISSED in k of N" when any
did not. A figure that a bench takes from rounds whose own figures it prints (the paced
download's turns, the posters' rounds against the worker's tick, the start-up's runs, the
limited download's runs) is judged only where all its rounds fall on the same side of the
target as the figure: a run whose rounds reach across the target shows their range beside the
figure, "1.98 (rounds 1.56-2.06)", and counts in "the noise exceeds the measure in k of N"
rather than as met or missed. Above the rows: the machine's load average (1 minute) at the start
and the end of each run, and the folder holding the outputs.

A run whose process crashed or ended with an exit code other than 0 (every bench's run.sh fails
then, and so does every measured program in it) makes its rows say "FAILED (run k, exit c, see
<file>)", and the script ends with exit code 1 after printing everything else; a run killed at
its time limit says "FAILED (run k, hung: killed after M min, see <file>)" and fails alike. A figure the
script cannot find in an output that ended well is "?" (and the script ends with 1 too): the
bench's printing changed and the pattern here must follow it.

One full run of all eight benches took 32 minutes on the 8-core machine at load 7-13 (download
9, patch 6, content 7, exit 4, window 3, startup 3, progress_messages 2, webview 1), so the
default three runs take about an hour and a half; less on a quiet machine.
"""
import argparse
import datetime
import os
import re
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "support"))
from isolated_run import IsolatedRun, remove_left_runs  # noqa: E402

# The bench folders (bench/<name>/run.sh).
BENCH_FOLDER = HERE
# Where the runs going on are registered, so that one whose keeper was killed outright is removed
# at the next start.
RUNS = os.path.join(ROOT, "bench-results", ".runs")

NUMBER = r"(-?[\d.]+)"


class Row:
    """One figure of the table: where it is in a bench's output and how it is judged.

    pattern: a regular expression over the whole output whose groups are named in figure and
    floor (group numbers); figure is the number judged against the target by check; floor is a
    format over the groups (str.format with the groups as positional arguments) naming the floor
    or the parts of the figure; rounds, for a figure that the bench takes from rounds it prints,
    gives the rounds' own figures from the output (see figure_of)."""

    def __init__(self, bench, name, pattern, figure, floor, target, check=None, rounds=None):
        self.bench = bench
        self.name = name
        self.pattern = re.compile(pattern, re.S)
        self.figure = figure
        self.floor = floor
        self.target = target
        self.check = check
        self.rounds = rounds


def at_most(limit):
    return lambda value: value <= limit


def at_least(limit):
    return lambda value: value >= limit


def within(low, high):
    return lambda value: low <= value <= high


def numbers(text):
    return [float(number) for number in re.findall(r"-?\d+(?:\.\d+)?", text)]


def listed_after(pattern):
    """Rounds printed as a list of numbers after `pattern` on its line."""
    found = re.compile(pattern + r"([ ,\d.-]*)")
    return lambda output: numbers(found.search(output).group(1)) if found.search(output) else []


def each_after(pattern):
    """Rounds printed one a line, each as the number after `pattern`."""
    return lambda output: [float(number) for number in re.findall(pattern + NUMBER, output)]


def ratios_of(rounds, floors, times=1):
    """Each round's figure over `times` its floor in the same round (infinite over a floor of 0)."""
    return [value / (times * floor) if floor else float("inf") for value, floor in zip(rounds, floors)]


def exit_row(case, name):
    return Row("exit", name, r"\n\s+floor\s+" + NUMBER + r" ms\n.*?launcher " + case + r"\s+" + NUMBER
               + r" ms\s+\(worst " + NUMBER, 3, "{0} ms (median {1} ms)", "< 2000 ms", at_most(1999))


def webview_row(size, name):
    return Row("webview", name, size + r": control " + NUMBER + r" ms \(\d+ fps\), floor " + NUMBER
               + r" ms \(\d+ fps\), fps ratio " + NUMBER, 3, "{1} ms a frame (control {0})", ">= 0.8", at_least(0.8))


def posters_row(window, name, target):
    # Each round's figures in brackets at the end of their lines, the tick's and the launcher's.
    tick = listed_after(r"worker's tick[^\n]*\(")
    launcher = listed_after(r"window " + window + r", three posters[^\n]*\)[^\n]*\(")
    return Row("content", name, r"worker's tick[^\n]*?" + NUMBER + r" %.*?window " + window + r", three posters\s+"
               + NUMBER + r" %\s+/ tick " + NUMBER, 3, "{0} % (launcher {1} %)", "<= %.1f" % target, at_most(target),
               rounds=lambda output: ratios_of(launcher(output), tick(output)))


ROWS = [
    Row("download", "1 GiB in 32 MiB ranges x 5, wall time / the fastest plain loop's transfers",
        r"wall floor: [^\n]*?: " + NUMBER + r" s\n\s+download manager " + NUMBER + r" s; wall \(d\)/floor = " + NUMBER,
        3, "{0} s (manager {1} s)", "<= 1.05", at_most(1.05)),
    Row("download", "the same, CPU (process + Wine server) / the cheapest plain loop with the MD5 check",
        r"CPU floor: [^\n]*?: " + NUMBER + r" s/GiB\n\s+download manager " + NUMBER + r" s/GiB; CPU \(d\)/floor = "
        + NUMBER, 3, "{0} s/GiB (manager {1})", "<= 1.3", at_most(1.3)),
    Row("download", "the floor's way of writing (the fastest of the plain ways)",
        r"the floor writes the fastest way: (\w+)", 1, "", "", None),
    Row("download", "128 MiB under a 25 MiB/s limit, rate / limit (median of 5)",
        r"median rate/limit = " + NUMBER, 1, "the limit", "0.98-1.02", within(0.98, 1.02),
        rounds=each_after(r"MiB/s  rate/limit = ")),
    Row("download", "resume after a kill at half of 1 GiB, MiB sent after the restart",
        r"after the restart: " + NUMBER + r" MiB \(target <= [^=]*= " + NUMBER + r" MiB\)", 1, "bound {1} MiB",
        "<= 672 MiB", at_most(672)),
    Row("download", "peak working set, 128 MiB / 1 GiB file (MiB)",
        r"128 MiB file " + NUMBER + r" MiB, 1 GiB file " + NUMBER + r" MiB", 2, "128 MiB file {0} MiB",
        "the same", None),
    Row("patch", "1,000 small files, streamed patcher / floor (best of 3)",
        r"small files.*?floor \(no patching\)\s+" + NUMBER + r".*?launcher streamed\s+" + NUMBER + r"\s+" + NUMBER
        + r"\s+" + NUMBER + "x", 4, "{0} s", "<= 1.5", at_most(1.5)),
    Row("patch", "1,000 small files, in-memory patcher / floor (best of 3)",
        r"small files.*?floor \(no patching\)\s+" + NUMBER + r".*?launcher memory\s+" + NUMBER + r"\s+" + NUMBER
        + r"\s+" + NUMBER + "x", 4, "{0} s", "<= 1.5", at_most(1.5)),
    Row("patch", "128 MiB file, 5 % changed, streamed / floor",
        r"128 MiB file .*?floor \(no patching\)\s+" + NUMBER + r".*?launcher streamed\s+" + NUMBER + r"\s+" + NUMBER
        + r"\s+" + NUMBER + "x", 4, "{0} s", "none", None),
    Row("patch", "128 MiB file, streamed peak working set above the inflated patch (MiB)",
        r"streamed peak working set " + NUMBER + r" MiB: " + NUMBER + r" MiB above", 2, "{0} MiB in all",
        "<= 100 MiB", at_most(100)),
    Row("progress_messages", "100,000 progress messages, panel / bare window",
        r"panel_us_per_message " + NUMBER + r"\nbare_us_per_message " + NUMBER + r"\nratio " + NUMBER, 3,
        "{1} us a message (panel {0})", "<= 5", at_most(5)),
    Row("progress_messages", "the handlers alone, panel / bare", r"handler_ratio " + NUMBER, 1, "", "", None),
    Row("progress_messages", "paints per 16 ms during the messages", r"panel_paints_per_16ms " + NUMBER, 1,
        "a count", "<= 1", at_most(1)),
    Row("progress_messages", "paced download, UI thread's share above the floor (% of a core)",
        r"paced_floor_busy_percent " + NUMBER + r".*?paced_panel_busy_percent " + NUMBER
        + r".*?paced_panel_above_floor_percent " + NUMBER + r".*?paced_above_floor_spread_percent " + NUMBER, 3,
        "{0} % (panel {1} %)", "<= 1", at_most(1),
        rounds=listed_after("paced_turns_above_floor_percent")),
    Row("window", "full repaint of the main window / a cached frame copied and handed over",
        r"main window: full repaint: framework " + NUMBER + r" ms, floor " + NUMBER + r" ms, ratio " + NUMBER, 3,
        "{1} ms (window {0} ms)", "<= 1.5", at_most(1.5)),
    Row("window", "500 controls, full repaint / the same floor",
        r"controls: full repaint: framework " + NUMBER + r" ms, floor " + NUMBER + r" ms, ratio " + NUMBER, 3,
        "{1} ms (window {0} ms)", "", None),
    Row("startup", "start to first shown frame / (2 x the reference window's)",
        r"reference " + NUMBER + r" ms, launcher " + NUMBER + r" ms\n\s+launcher / reference = " + NUMBER
        + r"; launcher / \(2 x reference\) = " + NUMBER, 4, "{0} ms (launcher {1} ms)", "<= 1", at_most(1),
        rounds=lambda output: ratios_of(each_after(r"run \d+: reference [\d.]+ ms, launcher ")(output),
                                        each_after(r"run \d+: reference ")(output), 2)),
    Row("startup", "first paint of the main window (ms)", r"paint 1 " + NUMBER + r" ms", 1, "an absolute figure",
        "<= 80 ms", at_most(80)),
    Row("startup", "working set at rest (MiB)",
        r"working set with the window shown[^:]*: reference " + NUMBER + r" MiB, launcher " + NUMBER + " MiB", 2,
        "{0} MiB", "<= 50 MiB", at_most(50)),
    Row("startup", "working set while downloading with the web view shown (MiB)",
        r"floor " + NUMBER + r" MiB, launcher " + NUMBER + r" MiB \(worst", 2, "{0} MiB", "<= 50 MiB", at_most(50)),
    exit_row("idle", "exit choice to process end, at rest (worst run's ms)"),
    exit_row("download", "the same, downloading (worst run's ms)"),
    exit_row("picker", "the same, with the folder picker open (worst run's ms)"),
    webview_row("490 x 305", "web view frames per second / the floor's, 490 x 305"),
    webview_row("1340 x 750", "the same, 1340 x 750"),
    posters_row("shown ", "idle CPU, three posters turning, window shown / the worker's tick", 2.0),
    posters_row("hidden", "the same, window hidden / the worker's tick", 1.3),
    Row("content", "a frame of the poster advance / a full repaint",
        r"poster advance frame " + NUMBER + r" ms, full repaint " + NUMBER + r" ms, ratio " + NUMBER, 3,
        "{1} ms (frame {0} ms)", "<= 1.2", at_most(1.2)),
    Row("content", "the window's surface handed over alone, 10 x 10 pixels changed (ms); share of an advance frame",
        r"hand-over of the window's surface alone: 10 x 10 pixels changed " + NUMBER + r" ms, all of it changed "
        + NUMBER + r" ms; of the advance frame, the hand-over " + NUMBER + " %", 1, "all changed {1} ms, {2} % of a frame",
        "", None),
    Row("content", "a rebuild on 2226 / building the window from markup",
        r"rebuild on 2226[^\n]*? " + NUMBER + r" ms, window built from markup " + NUMBER + r" ms, ratio " + NUMBER, 3,
        "{1} ms (rebuild {0} ms)", "<= 0.5", at_most(0.5)),
]

BENCHES = ["download", "patch", "progress_messages", "window", "startup", "exit", "webview", "content"]


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Run:
    def __init__(self, bench, index, log, returncode, output, load_before, load_after, left_behind=None,
                 hung_minutes=None):
        self.bench = bench
        self.index = index
        self.log = log
        self.returncode = returncode
        self.output = output
        self.load_before = load_before
        self.load_after = load_after
        self.left_behind = left_behind  # why the run's TMPDIR could not be removed, if it could not
        self.hung_minutes = hung_minutes  # the time limit the run was killed at, if it was


class Stopped(Exception):
    """This script was asked to stop (SIGTERM, SIGINT, SIGHUP)."""

    def __init__(self, number):
        super().__init__(signal.Signals(number).name)
        self.number = number


STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def stop_on_signals():
    """Makes the first stop signal raise Stopped, so that the run going on is ended and its folder
    removed before this script ends; the later ones are ignored meanwhile."""
    def stop(number, frame):
        for each in STOP_SIGNALS:
            signal.signal(each, signal.SIG_IGN)
        raise Stopped(number)

    for number in STOP_SIGNALS:
        signal.signal(number, stop)


class signals_held:
    """Holds the stop signals back while a run is being ended: one that comes then is raised
    once it has ended."""

    def __enter__(self):
        signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)

    def __exit__(self, *_):
        signal.pthread_sigmask(signal.SIG_UNBLOCK, STOP_SIGNALS)


def run_script(script, log, minutes):
    """Runs a bench's run.sh into log, apart from everything else (bench/support/isolated_run.py),
    with a TMPDIR of its own beside the log. Returns (exit code, or None when it was still
    running after `minutes` and was killed; the reason its TMPDIR could not be removed, or None).
    Whichever way it ended (this script stopped by a signal too), nothing it started is left
    running and its TMPDIR is gone."""
    with open(log, "w") as f:
        # Every bench's run.sh makes its own Wine prefix and, where it needs one, its own X screen.
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        with signals_held():
            run = IsolatedRun(["bash", script], os.path.splitext(log)[0] + ".tmp", f, env=env, cwd=ROOT,
                              registry=RUNS)
        stopped = None
        try:
            run.wait(minutes * 60)
        except subprocess.TimeoutExpired:
            pass
        except Stopped as stop:
            stopped = stop
        finally:
            with signals_held():
                run.kill()  # its time is up, or this script is stopped; nothing when it has ended
        if run.problem:
            f.write("\nrun_all.py: %s\n" % run.problem)
            print("  " + run.problem, flush=True)
        if stopped:
            f.write("\nrun_all.py: stopped by %s: the run was ended\n" % stopped)
            raise stopped
        if run.returncode is None:
            f.write("\nrun_all.py: still running after %g min: killed\n" % minutes)
        return run.returncode, run.problem


def run_bench(bench, index, out, minutes):
    log = os.path.join(out, "%s-%d.txt" % (bench, index))
    before = load_average()
    print("run %d of %s ... (load %.1f)" % (index, bench, before), flush=True)
    returncode, problem = run_script(os.path.join(BENCH_FOLDER, bench, "run.sh"), log, minutes)
    with open(log, errors="replace") as f:
        output = f.read()
    if returncode is None:
        return Run(bench, index, log, -signal.SIGKILL, output, before, load_average(), problem, minutes)
    return Run(bench, index, log, returncode, output, before, load_average(), problem)


# A row's result in a run whose rounds reach across the target.
NOISE = "noise"


def figure_of(row, run):
    """(figure text, floor text, met) of a row in one run; met is None when the row has no check,
    NOISE when the run's rounds of the figure reach across its target (some meet it, some do not):
    the figure, their median, could have fallen on either side."""
    if run.hung_minutes is not None:
        return "FAILED (run %d, hung: killed after %g min, see %s)" % (run.index, run.hung_minutes, run.log), "", False
    if run.returncode != 0:
        return "FAILED (run %d, exit %d, see %s)" % (run.index, run.returncode, run.log), "", False
    found = row.pattern.search(run.output)
    if not found:
        return "?", "", False
    groups = found.groups()
    text = groups[row.figure - 1]
    floor = row.floor.format(*groups) if row.floor else ""
    if row.check is None:
        return text, floor, None
    try:
        figure = float(text)
        rounds = row.rounds(run.output) if row.rounds else []
        if len({row.check(value) for value in rounds + [figure]}) > 1:
            return "%s (rounds %.2f-%.2f)" % (text, min(rounds), max(rounds)), floor, NOISE
        return text, floor, row.check(figure)
    except ValueError:
        return text, floor, False


def verdict(results, row):
    if row.check is None:
        return ""
    missed = sum(1 for _, _, met in results if met is False)
    noisy = sum(1 for _, _, met in results if met == NOISE)
    parts = ["MISSED in %d of %d" % (missed, len(results))] if missed else []
    if noisy:
        parts.append("the noise exceeds the measure in %d of %d" % (noisy, len(results)))
    return "; ".join(parts) or "met"


def remove_earlier_runs():
    """Removes what earlier runs of this script left (a run whose keeper was killed outright with
    this script): their processes and folders. False when a folder could not be removed."""
    removed = True
    for folder, problem in remove_left_runs(RUNS):
        print("an earlier run's folder was left: %s" % (problem or "removed %s" % folder), flush=True)
        removed = removed and not problem
    return removed


def run_benches(benches, runs_of_each, out, minutes):
    """Runs the benches and prints the table; False when a run failed or left its folder."""
    runs = {bench: [] for bench in benches}
    started = datetime.datetime.now()
    for index in range(1, runs_of_each + 1):
        for bench in benches:
            runs[bench].append(run_bench(bench, index, out, minutes))

    left_behind = [run for bench in benches for run in runs[bench] if run.left_behind]
    failed = bool(left_behind)
    print("\n%s, %d run(s) of each bench in %.0f min; outputs in %s" % (
        started.strftime("%Y-%m-%d %H:%M"), runs_of_each, (datetime.datetime.now() - started).total_seconds() / 60,
        out))
    for bench in benches:
        print("  %-17s load at start and end of each run: %s" % (bench, ", ".join(
            "%.1f-%.1f" % (r.load_before, r.load_after) for r in runs[bench])))
    for run in left_behind:
        print("  run %d of %s: %s" % (run.index, run.bench, run.left_behind))
    print("\n| bench | figure | per run | floor per run | target | verdict |")
    print("|---|---|---|---|---|---|")
    for row in ROWS:
        if row.bench not in runs:
            continue
        results = [figure_of(row, run) for run in runs[row.bench]]
        failed = failed or any(text == "?" or text.startswith("FAILED") for text, _, _ in results)
        print("| `bench/%s` | %s | %s | %s | %s | %s |" % (
            row.bench, row.name, ", ".join(text for text, _, _ in results),
            "; ".join(floor for _, floor, _ in results if floor), row.target, verdict(results, row)))
    return not failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--benches", default=",".join(BENCHES))
    parser.add_argument("--out")
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    benches = [b for b in args.benches.split(",") if b]
    unknown = [b for b in benches if b not in BENCHES]
    if unknown or args.runs < 1 or args.timeout <= 0:
        sys.exit("unknown bench %s (known: %s)" % (", ".join(unknown), ", ".join(BENCHES)) if unknown
                 else "--runs must be at least 1 and --timeout above 0")
    build = os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    if not os.path.exists(os.path.join(build, "bin", "launcher.exe")):
        sys.exit("no %s: build first (scripts/build.sh)" % os.path.join(build, "bin", "launcher.exe"))
    stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
    out = os.path.abspath(args.out or os.path.join(ROOT, "bench-results", stamp))

    stop_on_signals()
    try:
        cleared = remove_earlier_runs()
        os.makedirs(out, exist_ok=True)
        passed = run_benches(benches, args.runs, out, args.timeout)
    except Stopped as stopped:
        print("\nrun_all.py: stopped by %s; the run going on was ended; outputs in %s"
              % (stopped, out), file=sys.stderr, flush=True)
        # Ends as the signal ends a program, for whoever waits on this one.
        signal.signal(stopped.number, signal.SIG_DFL)
        signal.raise_signal(stopped.number)
    sys.exit(0 if cleared and passed else 1)


if __name__ == "__main__":
    main()
