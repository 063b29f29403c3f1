#!/usr/bin/env python3
"""The browser engine's cost to the launcher, measured in one run (see run.sh).

Rounds alternate between two copies of launcher.exe, one with build/cef beside it as its `cef`
folder and one without, each pointing its update services at a closed loopback port. Each round
times the start (process start to the main window) and the exit (WM_CLOSE to the process's end)
with bench_engine.exe. Prints the medians and the ratios with the engine against without
(target: both at most 1.5), then the engine's Initialize to its first painted frame.

Usage: run.py BUILD_DIR RUNS   (inside a Wine prefix with an X display; run.sh sets both up)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.dont_write_bytecode = True
from measured_run import keep_wineserver, windows_path  # noqa: E402

CLOSED = "http://127.0.0.1:9/"


def make_folder(root, name, build, with_engine):
    folder = os.path.join(root, name)
    os.makedirs(os.path.join(folder, "save"))
    shutil.copy(os.path.join(build, "bin", "launcher.exe"), folder)
    if with_engine:
        shutil.copytree(os.path.join(build, "cef"), os.path.join(folder, "cef"))
    with open(os.path.join(folder, "save", "setting.json"), "w") as f:
        f.write('{"GateURLs": ["%s"], "DlcURLs": ["%s"], "TrackURL": "%strack", "AttributionURL": "%sa",'
                ' "IpEchoURL": "%sip"}' % (CLOSED, CLOSED, CLOSED, CLOSED, CLOSED))
    return folder


def values(bench, args):
    out = subprocess.run(["wine", bench] + args, check=True, capture_output=True, text=True).stdout
    return {k: float(v) for k, v in (line.split() for line in out.splitlines() if len(line.split()) == 2)}


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    bench = os.path.join(build, "bin", "bench_engine.exe")
    keep_wineserver()
    root = tempfile.mkdtemp(prefix="engine-bench-")
    try:
        folders = {"with": make_folder(root, "with", build, True), "without": make_folder(root, "without", build, False)}
        times = {kind: {"start_ms": [], "exit_ms": []} for kind in folders}
        for _ in range(runs):
            for kind, folder in folders.items():
                measured = values(bench, ["launcher", windows_path(os.path.join(folder, "launcher.exe"))])
                for key in times[kind]:
                    times[kind][key].append(measured[key])
        for key in ("start_ms", "exit_ms"):
            with_engine = statistics.median(times["with"][key])
            without = statistics.median(times["without"][key])
            print("%s with the engine %.1f, without %.1f, ratio %.2f (target <= 1.5)"
                  % (key, with_engine, without, with_engine / without))
        paint_home = os.path.join(root, "paint")
        shutil.copytree(os.path.join(build, "cef"), os.path.join(paint_home, "cef"))
        paint = [values(bench, ["paint", windows_path(paint_home) + "\\"])["initialize_to_first_paint_ms"]
                 for _ in range(runs)]
        print("initialize_to_first_paint_ms median %.1f" % statistics.median(paint))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
