#!/usr/bin/env python3
"""The content rows of the main window, under Wine from the build folder, in a fresh prefix:

  frames: bench_content.exe frames (an advance frame against a full repaint, target <= 1.2; a
          rebuild on MSG_REFRESH_CONTENT against building the window, target <= 0.5);
  idle:   CPU of the launcher's threads with three posters advancing, window shown and hidden,
          over 10 s each, against bench_process.exe, the idle floor of bench/process (targets
          <= 2.0 shown, <= 1.3 hidden).

Each runs in a folder whose resources.zip is the content skin fixture.

Usage: run.py <build folder> [frames|idle ...]
"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from measured_run import idle_cpu, throwaway_prefix  # noqa: E402

IDLE_SECONDS = 10


def prepare(build, work):
    folder = os.path.join(work, "content")
    os.makedirs(folder)
    for name in ("bench_content.exe", "bench_process.exe"):
        shutil.copy(os.path.join(build, "bin", name), folder)
    shutil.copy(os.path.join(build, "fixtures", "content_skin", "resources.zip"), folder)
    return folder


def bench_idle(env, folder, prefix):
    def cpu(*args):
        return idle_cpu(["wine", os.path.join(folder, args[0]), *args[1:]], env, folder, prefix, IDLE_SECONDS)

    def ratio(value):
        return value / floor if floor else float("inf")

    floor = cpu("bench_process.exe")
    print("idle CPU over %d s (process + Wine server, %% of one core):" % IDLE_SECONDS)
    print("  2 ms wait loop                %6.2f %%" % floor)
    for window, target in (("shown", 2.0), ("hidden", 1.3)):
        bare = cpu("bench_content.exe", "idle", window, "0")
        posters = cpu("bench_content.exe", "idle", window, "3")
        print("  window %-6s, no posters    %6.2f %%  ratio %.2f" % (window, bare, ratio(bare)))
        print("  window %-6s, three posters %6.2f %%  ratio %.2f (target <= %.2f)" % (window, posters, ratio(posters), target))


def main():
    build = os.path.abspath(sys.argv[1])
    which = sys.argv[2:] or ["frames", "idle"]
    with throwaway_prefix("bench_content.") as (env, work, prefix):
        folder = prepare(build, work)
        if "frames" in which:
            subprocess.run(["wine", os.path.join(folder, "bench_content.exe"), "frames"], env=env, cwd=folder, check=True)
        if "idle" in which:
            bench_idle(env, folder, prefix)


if __name__ == "__main__":
    main()
