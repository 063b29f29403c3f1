#!/usr/bin/env python3
"""MD5 throughput of the launcher against md5sum on the same files, measured in one run.

1. Makes a 1 GiB file and 2,000 small files totalling 256 MiB of random bytes (in a temporary
   folder, removed at the end) and reads them once so that every run finds them in the cache.
2. Hashes them with md5sum (one process for the small files) and with bench_md5.exe under Wine,
   through the launcher's entry points: CheckFileMd5 by path and ComputeFileMd5 on a stream, once
   per file, and ComputeFilesMd5W over the whole list (it opens and reads ahead on a helper
   thread while the caller hashes). Every digest is compared with md5sum's. Each measurement is
   the best of three.
3. Prints seconds, MiB/s and the throughput ratio launcher / md5sum (1.0: as fast). The
   launcher's time is measured inside the process (Wine's start-up is not counted); md5sum's is
   its whole run.
4. Prints the launcher's peak working set for a 16 MiB file and for the 1 GiB file: hashing reads
   through fixed blocks, so the two must be about the same.

Under Wine, opening and closing a file costs about 0.1 ms (three requests to the Wine server),
about 0.2 s for the 2,000 files: the per-file entry points pay it on top of the hashing, the
batch overlaps it.

Usage: bench/md5/run.sh [BUILD_DIR]   (default: $LAUNCHER_BUILD_DIR or build/)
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
MIB = 1024 * 1024
BIG_SIZE = 1024 * MIB
SMALL_COUNT = 2000
SMALL_TOTAL = 256 * MIB
RUNS = 3


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write_random(path, size, rng):
    with open(path, "wb") as f:
        left = size
        while left:
            piece = min(left, 64 * MIB)
            f.write(rng.randbytes(piece))
            left -= piece


def small_sizes(rng):
    # Random sizes that add up to exactly SMALL_TOTAL.
    cuts = sorted(rng.sample(range(1, SMALL_TOTAL), SMALL_COUNT - 1))
    edges = [0] + cuts + [SMALL_TOTAL]
    return [b - a for a, b in zip(edges, edges[1:])]


def warm(paths):
    for path in paths:
        with open(path, "rb") as f:
            while f.read(16 * MIB):
                pass


def md5sum(paths):
    start = time.perf_counter()
    out = subprocess.run(["md5sum", "--"] + paths, check=True, capture_output=True, text=True).stdout
    seconds = time.perf_counter() - start
    return seconds, [line.split()[0] for line in out.splitlines()]


def launcher(exe, api, target):
    out = subprocess.run(["wine", exe, api, target], check=True, capture_output=True, text=True).stdout
    digests, values = [], {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("seconds", "bytes", "peak_working_set"):
            values[parts[0]] = float(parts[1])
        elif parts:
            digests.append(parts[0])
    return values["seconds"], digests, int(values["peak_working_set"])


def best(measure):
    results = [measure() for _ in range(RUNS)]
    return min(results, key=lambda r: r[0])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    exe = os.path.join(build, "bin", "bench_md5.exe")
    if not os.path.exists(exe):
        sys.exit("no %s: build first (scripts/build.sh)" % exe)
    rng = random.Random(1321)
    folder = tempfile.mkdtemp(prefix="bench-md5-")
    try:
        print("making the files in %s ..." % folder, flush=True)
        big = os.path.join(folder, "big.bin")
        write_random(big, BIG_SIZE, rng)
        medium = os.path.join(folder, "medium.bin")
        write_random(medium, 16 * MIB, rng)
        os.mkdir(os.path.join(folder, "small"))
        smalls = []
        for i, size in enumerate(small_sizes(rng)):
            smalls.append(os.path.join(folder, "small", "%04d.bin" % i))
            write_random(smalls[-1], size, rng)
        listing = os.path.join(folder, "small.list")
        with open(listing, "w") as f:
            f.write("\n".join(windows_path(p) for p in smalls) + "\n")
        warm([big, medium] + smalls)

        cases = [("1 GiB file", [big], windows_path(big), BIG_SIZE),
                 ("2,000 files, 256 MiB", smalls, "@" + windows_path(listing), SMALL_TOTAL)]
        print("%-22s %-8s %9s %9s %8s" % ("case", "tool", "seconds", "MiB/s", "ratio"))
        for name, paths, target, size in cases:
            reference, expected = best(lambda: md5sum(paths))
            print("%-22s %-8s %9.3f %9.1f %8s" % (name, "md5sum", reference, size / MIB / reference, ""))
            for api in ("path", "stream", "batch"):
                seconds, digests, _ = best(lambda: launcher(exe, api, target))
                if digests != expected:
                    sys.exit("%s via %s: digests differ from md5sum" % (name, api))
                print("%-22s %-8s %9.3f %9.1f %8.2f" % (name, api, seconds, size / MIB / seconds, reference / seconds))

        for api in ("path", "stream", "batch"):
            small_peak = launcher(exe, api, windows_path(medium))[2]
            big_peak = launcher(exe, api, windows_path(big))[2]
            print("peak working set (%s): 16 MiB file %.1f MiB, 1 GiB file %.1f MiB"
                  % (api, small_peak / MIB, big_peak / MIB))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
