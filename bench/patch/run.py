#!/usr/bin/env python3
"""Benchmark of the patchers against Debian's bspatch, measured in one run.

1. Two 128 MiB files, 5% of their 64 KiB blocks changed (a few replaced, most edited here and
   there), diffed with bsdiff. Making that patch takes about a minute and a few GiB of memory,
   so the files and both patches are cached (LAUNCHER_BENCH_CACHE, default
   ~/.cache/launcher-bench/patch).
2. bspatch applies the bsdiff patch; bench_patch.exe applies the same patch converted to the
   launcher's format (tests/tools/make_patch.py), once per mode, each in a fresh process so that
   its peak memory is its own. Every output is compared with the new file.
3. 1,000 small files (1 to 64 KiB) patched in one process per mode, and by 1,000 bspatch runs.
   The floor: the same process doing each file's operations without patching (read the old file
   and the patch, write the new file beside its name, rename it into place), the least any apply
   can cost on this system; target: each mode within 1.5x of it.

Prints seconds, peak resident memory and the ratio bspatch time / launcher time (above 1: the
launcher is faster), and for the small files the ratio launcher time / floor time. The launcher's
time is measured inside the process (Wine's start-up is not counted); bspatch's is its whole run,
which is what the player's machine would spend.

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
    """Runs a command under /usr/bin/time; returns (wall seconds, max RSS MiB, stdout)."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1]) / 1024.0, out


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


REPEATS = 3  # the machine is shared: each figure is the best of three runs


def run_launcher(exe, args, before=lambda: None):
    best = None
    for _ in range(REPEATS):
        before()
        _, rss, out = timed(["wine", exe] + args)
        values = dict(line.split() for line in out.splitlines() if line.strip())
        run = (float(values["seconds"]), float(values["peak_mib"]), rss)
        best = run if best is None or run[0] < best[0] else best
    return best


def best_bspatch(old, out, patch):
    return min((timed(["bspatch", old, out, patch]) for _ in range(REPEATS)), key=lambda r: r[0])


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
    patch_size = os.path.getsize(big["patch"])
    print("patch: %.1f MiB (launcher format), %.1f MiB (bsdiff)" %
          (patch_size / MIB, os.path.getsize(big["bsdiff"]) / MIB))
    out = os.path.join(work, "out")
    bspatch_s, bspatch_rss, _ = best_bspatch(big["old"], out, big["bsdiff"])
    assert same_file(out, big["new"]), "bspatch output differs"
    print("\n128 MiB file          seconds  peak MiB  bspatch/launcher time")
    print("bspatch             %9.2f %9.0f" % (bspatch_s, bspatch_rss))
    for mode in ("streamed", "memory"):
        seconds, peak, rss = run_launcher(exe, ["one", mode, windows_path(big["old"]),
                                                windows_path(out), windows_path(big["patch"])],
                                          lambda: os.path.exists(out) and os.remove(out))
        assert same_file(out, big["new"]), "%s output differs" % mode
        print("launcher %-9s  %9.2f %9.0f  %6.2fx   (process RSS with Wine %.0f MiB)" %
              (mode, seconds, peak, bspatch_s / seconds, rss))
    print("streamed target: at most 100 MiB of buffers + the %.0f MiB inflated patch" %
          (inner_size(big["patch"]) / MIB))


def small_many(exe, work):
    small = os.path.join(work, "small")
    os.makedirs(small)
    small_files(small, random.Random(1000))
    small_bspatch = None
    for _ in range(REPEATS):
        remove_outputs(small)
        start = time.perf_counter()
        for i in range(SMALL_COUNT):
            base = os.path.join(small, str(i))
            subprocess.run(["bspatch", base + ".old", base + ".new", base + ".bsdiff"],
                           check=True)
        seconds = time.perf_counter() - start
        small_bspatch = seconds if small_bspatch is None else min(small_bspatch, seconds)
    # The floor and the two modes take turns, so a change of load on the machine falls on all alike.
    best = {}
    for _ in range(REPEATS):
        for mode in ("floor", "streamed", "memory"):
            remove_outputs(small)
            _, _, out = timed(["wine", exe, "many", mode, windows_path(small), str(SMALL_COUNT)])
            values = dict(line.split() for line in out.splitlines() if line.strip())
            run = (float(values["seconds"]), float(values["peak_mib"]))
            if mode != "floor":
                for i in range(SMALL_COUNT):
                    base = os.path.join(small, str(i))
                    assert same_file(base + ".new", base + ".expected"), "%s small %d" % (mode, i)
            best[mode] = run if mode not in best or run[0] < best[mode][0] else best[mode]
    floor = best["floor"][0]
    print("\n%d small files     seconds  peak MiB  bspatch/launcher time  launcher/floor time"
          % SMALL_COUNT)
    print("bspatch (1 run each) %8.2f" % small_bspatch)
    print("floor (no patching)  %8.2f" % floor)
    for mode in ("streamed", "memory"):
        seconds, peak = best[mode]
        print("launcher %-9s  %9.2f %9.0f  %6.2fx                %6.2fx   (target: 1.5x)" %
              (mode, seconds, peak, small_bspatch / seconds, seconds / floor))


def inner_size(path):
    with open(path, "rb") as f:
        return int.from_bytes(f.read(4), "little")


if __name__ == "__main__":
    main()
