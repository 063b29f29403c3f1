#!/usr/bin/env python3
"""Benchmark of the patchers against a floor measured in the same run.

1. Two 128 MiB files, 5% of their 64 KiB blocks changed (a few replaced, most edited here and
   there), diffed with bsdiff and converted to the launcher's format (tests/tools/make_patch.py).
   Making that patch takes about a minute and a few GiB of memory, so the files and the patch are
   cached (LAUNCHER_BENCH_CACHE, default ~/.cache/launcher-bench/patch).
2. bench_patch.exe applies the patch once per mode, each in a fresh process so that its peak
   memory is its own, against the floor: the same process doing the file's operations without
   patching (read the old file and the patch, write the new file beside its name, rename it into
   place). Targets: the streamed mode's peak working set at most 100 MiB of buffers above the
   inflated patch; the time has no target (shown against the floor).
3. 1,000 small files (1 to 64 KiB) patched in one process per mode, against the same floor for
   each file; target: each mode within 1.5x of it.

The floor and the modes take turns, and each figure is the best of three runs (the machine is
shared). Times are measured inside the process (Wine's start-up is not counted). Every output is
compared with the new file.

Debian's bspatch is not a floor: it reads bzip2-compressed patches where the launcher's are zlib,
and applied to the small files it is a process per file, so its time says nothing of the patcher.

Usage: bench/patch/run.sh [--small-only] [BUILD_DIR]  (runs this script in a throw-away Wine
prefix; BUILD_DIR defaults to $LAUNCHER_BUILD_DIR or build/; --small-only skips the 128 MiB file)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import make_patch  # noqa: E402

MIB = 1024 * 1024
BIG_SIZE = 128 * MIB
BLOCK = 64 * 1024
SMALL_COUNT = 1000


def big_pair(rng):
    old = bytearray(rng.randbytes(BIG_SIZE))
    new = bytearray(old)
    blocks = BIG_SIZE // BLOCK
    for index in rng.sample(range(blocks), blocks * 5 // 100):
        at = index * BLOCK
        if rng.random() < 0.2:
            new[at:at + BLOCK] = rng.randbytes(BLOCK)
        else:
            for _ in range(64):
                i = at + rng.randrange(BLOCK)
                new[i] = (new[i] + 1) & 0xFF
    return bytes(old), bytes(new)


def cached_big_files(cache):
    os.makedirs(cache, exist_ok=True)
    paths = {k: os.path.join(cache, "big." + k) for k in ("old", "new", "bsdiff", "patch")}
    if not all(os.path.exists(p) for p in paths.values()):
        print("making the 128 MiB files and their patch (cached in %s) ..." % cache, flush=True)
        old, new = big_pair(random.Random(128))
        make_patch.write_file(paths["old"], old)
        make_patch.write_file(paths["new"], new)
        subprocess.run(["bsdiff", paths["old"], paths["new"], paths["bsdiff"] + ".tmp"], check=True)
        os.replace(paths["bsdiff"] + ".tmp", paths["bsdiff"])
        with open(paths["bsdiff"], "rb") as f:
            make_patch.write_file(paths["patch"], make_patch.convert_bsdiff(f.read()))
    return paths


def small_files(folder, rng):
    for i in range(SMALL_COUNT):
        old = rng.randbytes(rng.randint(1024, 64 * 1024))
        new = bytearray(old)
        for _ in range(8):
            j = rng.randrange(len(new))
            new[j] ^= 0x5A
        new += rng.randbytes(100)
        base = os.path.join(folder, str(i))
        with open(base + ".old", "wb") as f:
            f.write(old)
        with open(base + ".expected", "wb") as f:
            f.write(new)
        subprocess.run(["bsdiff", base + ".old", base + ".expected", base + ".bsdiff"], check=True)
        with open(base + ".bsdiff", "rb") as f:
            make_patch.write_file(base + ".patch", make_patch.convert_bsdiff(f.read()))


def timed(command):
    """Runs a command under /usr/bin/time; returns (max RSS MiB, stdout)."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        return int(report.read().split()[-1]) / 1024.0, out


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


REPEATS = 3  # the machine is shared: each figure is the best of three runs
MODES = ("floor", "streamed", "memory")
FLOOR_LINE = ("floor: the same process reads the old file and the patch, writes the new file beside"
              " its name and renames it into place, without patching")


def best_of_turns(exe, args_of, before, verify):
    """{mode: (seconds, peak MiB, process RSS MiB)}, the best of REPEATS runs of each mode, the
    modes taking turns (so a change of load on the machine falls on all alike)."""
    best = {}
    for _ in range(REPEATS):
        for mode in MODES:
            before()
            rss, out = timed(["wine", exe] + args_of(mode))
            values = dict(line.split() for line in out.splitlines() if line.strip())
            if mode != "floor":
                verify(mode)
            run = (float(values["seconds"]), float(values["peak_mib"]), rss)
            if mode not in best or run[0] < best[mode][0]:
                best[mode] = run
    return best


def remove_outputs(folder):
    for i in range(SMALL_COUNT):
        path = os.path.join(folder, "%d.new" % i)
        if os.path.exists(path):
            os.remove(path)


def same_file(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def main():
    args = sys.argv[1:]
    small_only = "--small-only" in args
    args = [a for a in args if a != "--small-only"]
    build = args[0] if args else os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    exe = os.path.join(build, "bin", "bench_patch.exe")
    if not os.path.exists(exe):
        sys.exit("no %s: build first (scripts/build.sh)" % exe)
    work = tempfile.mkdtemp(prefix="launcher-bench-patch.")
    try:
        if not small_only:
            big_file(exe, work)
        small_many(exe, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def big_file(exe, work):
    cache = os.environ.get("LAUNCHER_BENCH_CACHE",
                           os.path.expanduser("~/.cache/launcher-bench/patch"))
    big = cached_big_files(cache)
    inflated = inner_size(big["patch"]) / MIB
    print("patch: %.1f MiB (launcher format), %.1f MiB inflated" % (os.path.getsize(big["patch"]) / MIB, inflated))
    out = os.path.join(work, "out")

    def verify(mode):
        assert same_file(out, big["new"]), "%s output differs" % mode

    best = best_of_turns(exe, lambda mode: ["one", mode, windows_path(big["old"]), windows_path(out),
                                            windows_path(big["patch"])],
                         lambda: os.path.exists(out) and os.remove(out), verify)
    floor_s, floor_peak, floor_rss = best["floor"]
    print("\n128 MiB file        seconds  peak MiB  launcher/floor time")
    print("floor (no patching) %8.2f %9.0f                       (process RSS with Wine %.0f MiB)"
          % (floor_s, floor_peak, floor_rss))
    for mode in ("streamed", "memory"):
        seconds, peak, rss = best[mode]
        print("launcher %-9s  %8.2f %9.0f  %6.2fx (no target)     (process RSS with Wine %.0f MiB)"
              % (mode, seconds, peak, seconds / floor_s, rss))
    print(FLOOR_LINE)
    streamed_peak = best["streamed"][1]
    print("streamed peak working set %.0f MiB: %.0f MiB above the %.0f MiB inflated patch (target <= 100 MiB)"
          % (streamed_peak, streamed_peak - inflated, inflated))


def small_many(exe, work):
    small = os.path.join(work, "small")
    os.makedirs(small)
    small_files(small, random.Random(1000))

    def verify(mode):
        for i in range(SMALL_COUNT):
            base = os.path.join(small, str(i))
            assert same_file(base + ".new", base + ".expected"), "%s small %d" % (mode, i)

    best = best_of_turns(exe, lambda mode: ["many", mode, windows_path(small), str(SMALL_COUNT)],
                         lambda: remove_outputs(small), verify)
    floor = best["floor"][0]
    print("\n%d small files    seconds  peak MiB  launcher/floor time" % SMALL_COUNT)
    print("floor (no patching) %8.2f %9.0f" % (floor, best["floor"][1]))
    for mode in ("streamed", "memory"):
        seconds, peak, _ = best[mode]
        print("launcher %-9s  %8.2f %9.0f  %6.2fx (target <= 1.5)" % (mode, seconds, peak, seconds / floor))
    print(FLOOR_LINE)


def inner_size(path):
    with open(path, "rb") as f:
        return int.from_bytes(f.read(4), "little")


if __name__ == "__main__":
    main()
