#!/usr/bin/env python3
"""The launcher's working set while it downloads the game with its web view shown, against the
floor's: a bare 1340 x 750 layered window (bench_startup.exe window). The start-up comparison of
run.sh reads the launcher's working set right after its start, when its update pass has failed
at once: comctl32, crypt32 and bcrypt are not loaded then, no transfer runs and no browser is
open. Here the launcher downloads the demo game from Debian's nginx on 127.0.0.1 (each transfer
held to about 200 KB/s, so that the download still runs when the set is read) and its web view,
painted by the build's stand-in engine, shows the demo's activity page.

Usage: download_memory.py BUILD_DIR RUNS   (inside a Wine prefix with an X display; run.sh)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from measured_run import end_cleanly  # noqa: E402
from throttled_download import LAUNCHER_MARK, ThrottledDownload  # noqa: E402

REFERENCE_MARK = "StartupBenchReference"
SETTLE_S = 3  # the page painted, the transfers under way
TARGET_MIB = 50.0
WM_CLOSE = 16
WM_COMMAND = 273
EXIT_ITEM = 2028  # the tray menu's "Exit": no confirmation while a download runs


def working_set(tool, mark):
    result = subprocess.run(["wine", tool, "working_set", mark], capture_output=True, text=True, timeout=180)
    for line in result.stdout.splitlines():
        if line.startswith("working_set_mib "):
            return float(line.split()[1])
    raise RuntimeError("no working set read for %s: %s %s" % (mark, result.stdout, result.stderr))


def post(build, mark, message, wparam=0):
    subprocess.run(["wine", os.path.join(build, "bin", "window_message.exe"), mark, str(message), str(wparam), "0"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def floor(build, tool):
    process = subprocess.Popen(["wine", tool, "window"])
    try:
        time.sleep(SETTLE_S)
        return working_set(tool, REFERENCE_MARK)
    finally:
        post(build, REFERENCE_MARK, WM_CLOSE)
        end_cleanly(process, "the floor's window")


def downloading(build, tool, service, name):
    folder = service.folder(name)
    since = service.mark()
    process = subprocess.Popen(["wine", "launcher.exe"], cwd=folder)
    try:
        service.begin(folder, since)
        time.sleep(SETTLE_S)
        mib = working_set(tool, LAUNCHER_MARK)
        if service.installed(name):
            raise RuntimeError("the game was installed before the working set was read: no download ran")
        return mib
    finally:
        post(build, LAUNCHER_MARK, WM_COMMAND, EXIT_ITEM)
        end_cleanly(process, "launcher.exe in %s" % folder)


def main():
    build, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    tool = os.path.join(build, "bin", "bench_startup.exe")
    work = tempfile.mkdtemp(prefix="startup-memory-")
    service = ThrottledDownload(build, work, "200k")
    try:
        service.start()
        floors, launcher = [], []
        for index in range(runs):
            floors.append(floor(build, tool))
            launcher.append(downloading(build, tool, service, "download-%d" % index))
            print("run %d: floor %.1f MiB, launcher downloading %.1f MiB" % (index + 1, floors[-1], launcher[-1]),
                  flush=True)
        base, own = statistics.median(floors), statistics.median(launcher)
        print("working set during a download with the web view shown (median of %d):" % runs)
        print("  floor: a bare 1340 x 750 layered window with its surface handed over, waiting for messages")
        print("  floor %.1f MiB, launcher %.1f MiB (worst %.1f), launcher / floor = %.2f" % (
            base, own, max(launcher), own / base if base else 0))
        print("  launcher / %.0f MiB = %.2f (target <= 1)" % (TARGET_MIB, own / TARGET_MIB))
    finally:
        service.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
