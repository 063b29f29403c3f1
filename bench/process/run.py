#!/usr/bin/env python3
"""Benchmarks of the launcher as a process, run under Wine from the build folder.

  make_version: the tool mode over a cef folder of 10,000 files / 2 GiB beside the executable,
                against md5sum over the same files (throughput ratio, target >= 0.9);
  idle:         CPU of the launcher process and the Wine server over 10 s while the launcher has
                nothing to do, against bench_process.exe, which only waits 2 ms in a loop
                (ratio, target <= 1.3).

Usage: run.py <build folder> [make_version|idle ...]
"""
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from measured_run import idle_cpu, throwaway_prefix  # noqa: E402

FILES = 10000
TOTAL = 2 * 1024 ** 3
IDLE_SECONDS = 10


def make_engine_folder(folder):
    size = TOTAL // FILES
    block = os.urandom(size + 4096)
    for i in range(FILES):
        sub = os.path.join(folder, "cef", "d%02d" % (i % 50))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "f%05d.bin" % i), "wb") as f:
            f.write(block[i % 4096:i % 4096 + size])


def timed(command, env=None, cwd=None):
    start = time.monotonic()
    subprocess.run(command, env=env, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def bench_make_version(build, env, work):
    folder = os.path.join(work, "tool")
    os.makedirs(folder)
    shutil.copy(os.path.join(build, "bin", "launcher.exe"), folder)
    make_engine_folder(folder)
    files = [os.path.join(r, n) for r, _, ns in os.walk(os.path.join(folder, "cef")) for n in ns]
    md5sum_runs = []
    for _ in range(2):
        start = time.monotonic()
        for i in range(0, len(files), 1000):
            subprocess.run(["md5sum"] + files[i:i + 1000], check=True, stdout=subprocess.DEVNULL)
        md5sum_runs.append(time.monotonic() - start)
    launcher_runs = [timed(["wine", os.path.join(folder, "launcher.exe"), "make_version", "1.0.0"], env, folder)
                     for _ in range(2)]
    md5sum, launcher = min(md5sum_runs), min(launcher_runs)
    mib = TOTAL / 1024 ** 2
    print("make_version: %d files, %.0f MiB" % (FILES, mib))
    print("  md5sum        %.2f s  %.0f MiB/s" % (md5sum, mib / md5sum))
    print("  make_version  %.2f s  %.0f MiB/s (Wine start-up included)" % (launcher, mib / launcher))
    print("  throughput ratio make_version/md5sum = %.2f (target >= 0.90)" % (md5sum / launcher))


def bench_idle(build, env, work, prefix):
    folder = os.path.join(work, "idle")
    os.makedirs(folder)
    shutil.copy(os.path.join(build, "bin", "launcher.exe"), folder)
    shutil.copy(os.path.join(build, "bin", "bench_process.exe"), folder)
    floor = idle_cpu(["wine", os.path.join(folder, "bench_process.exe")], env, folder, prefix, IDLE_SECONDS)
    launcher = idle_cpu(["wine", os.path.join(folder, "launcher.exe")], env, folder, prefix, IDLE_SECONDS)
    print("idle CPU over %d s (process + Wine server, %% of one core):" % IDLE_SECONDS)
    print("  2 ms wait loop  %.2f %%" % floor)
    print("  launcher        %.2f %%" % launcher)
    print("  ratio launcher/floor = %.2f (target <= 1.30)" % (launcher / floor if floor else float("inf")))


def main():
    build = os.path.abspath(sys.argv[1])
    which = sys.argv[2:] or ["make_version", "idle"]
    with throwaway_prefix("bench_process.") as (env, work, prefix):
        if "make_version" in which:
            bench_make_version(build, env, work)
        if "idle" in which:
            bench_idle(build, env, work, prefix)


if __name__ == "__main__":
    main()
