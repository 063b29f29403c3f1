#!/usr/bin/env python3
"""The content rows of the main window, under Wine from the build folder, in a fresh prefix:

  frames: bench_content.exe frames (an advance frame against a full repaint, target <= 1.2; a
          rebuild on MSG_REFRESH_CONTENT against building the window, target <= 0.5);
  idle:   CPU of the launcher's threads with three posters advancing, window shown and hidden,
          over 10 s each, from 3 s after the window is up, against two floors: the worker's tick
          (bench_process.exe, a program that only waits 2 ms in a loop, as the worker does; the
          targets, <= 2.0 shown and <= 1.3 hidden, are against it) and a window that waits for
          messages (bench_process.exe window shown|hidden, a layered window of the main window's
          size blocked on its messages, shown or hidden as the launcher's is). The first says what
          the launcher costs beyond the design's own tick, the second what the worker and the
          carousel cost beyond a window that does nothing. Every measure runs once a round, the
          floors among them, in the opposite order every other round (3 rounds), so that a change
          of load falls on them all alike; each figure is the median of the rounds, each ratio
          the median of the rounds' ratios.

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


IDLE_ROUNDS = 3


def median(values):
    return sorted(values)[len(values) // 2]


def bench_idle(env, folder, prefix):
    def cpu(*args):
        # The content bench says when its window is up: a start-up slowed by a busy machine is
        # not counted as idle.
        ready = "ready" if args[0] == "bench_content.exe" else None
        return idle_cpu(["wine", os.path.join(folder, args[0]), *args[1:]], env, folder, prefix, IDLE_SECONDS,
                        ready=ready)

    measures = {"tick": ("bench_process.exe",)}
    for window in ("shown", "hidden"):
        measures["still " + window] = ("bench_process.exe", "window", window)
        measures["bare " + window] = ("bench_content.exe", "idle", window, "0")
        measures["posters " + window] = ("bench_content.exe", "idle", window, "3")
    rounds = []
    for round_index in range(IDLE_ROUNDS):
        order = list(measures) if round_index % 2 == 0 else list(reversed(measures))
        rounds.append({name: cpu(*measures[name]) for name in order})

    def figure(name):
        return median([r[name] for r in rounds])

    def ratio(name, floor):
        return median([r[name] / r[floor] if r[floor] else float("inf") for r in rounds])

    def each(name):
        return ", ".join("%.2f" % r[name] for r in rounds)

    print("idle CPU over %d s (process + Wine server, %% of one core), median of %d rounds, the measures"
          " alternating (each round's figures in brackets):" % (IDLE_SECONDS, IDLE_ROUNDS))
    print("  floor 1, the worker's tick: a program that only waits 2 ms in a loop    %6.2f %%  (%s)"
          % (figure("tick"), each("tick")))
    for window, target in (("shown", 2.0), ("hidden", 1.3)):
        still, bare, posters = "still " + window, "bare " + window, "posters " + window
        print("  floor 2, window %-6s: a layered window blocked on its messages      %6.2f %%  (%s)"
              % (window, figure(still), each(still)))
        print("  launcher, window %-6s, no posters    %6.2f %%  / tick %.2f  / still window %.2f  (%s)" % (
            window, figure(bare), ratio(bare, "tick"), ratio(bare, still), each(bare)))
        print("  launcher, window %-6s, three posters %6.2f %%  / tick %.2f (target <= %.2f)  / still window %.2f"
              "  (%s)" % (window, figure(posters), ratio(posters, "tick"), target, ratio(posters, still),
                          each(posters)))
        print("    the carousel adds %.2f %% of a core; the launcher costs %.2f %% above the still window" % (
            median([r[posters] - r[bare] for r in rounds]), median([r[posters] - r[still] for r in rounds])))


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
