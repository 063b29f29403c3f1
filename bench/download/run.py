#!/usr/bin/env python3
"""Download manager against the floor of a Windows program, measured in one run.

A 1 GiB file (pattern data, cached in LAUNCHER_BENCH_CACHE, default ~/.cache/launcher-bench)
served by Debian's nginx on 127.0.0.1 (the demo's nginx_service), fetched by:
  (a) native curl on Linux;
  (b) bench_download.exe raw: one plain libcurl transfer, cross-built like the launcher and run
      under Wine;
  (c) bench_download.exe ranges: plain libcurl fetching the file as the manager does (32 MiB
      ranges, five transfers at a time, the manager's connection options), the floor for any
      Windows program on this machine doing the same transfers;
  (d) bench_download.exe manager: the launcher's download manager on the worker thread, in
      32 MiB ranges over five transfers, with resume files and the whole file's MD5 check.
Each is the median of five rounds, the four taking turns within a round. Prints wall time and
CPU time per GiB (process plus Wine server, less the CPU of starting an empty Windows program)
and the ratios (d)/(c) (targets: wall <= 1.05, CPU <= 1.3), (d)/(b) and (d)/(a); the load of
the machine before and after; the manager's peak working set for a 128 MiB and the 1 GiB file (target:
the same); and the resume overhead: (c) killed once half the file is in, then run again to the
end, with the bytes nginx sent for the file in both runs (target: at most 50% + 5 x 32 MiB of
the file in the second run); and (d) under a speed limit of 25 MiB/s for the 128 MiB file: the
rate from the file's first byte to its last against the limit (target: within 2%), counted from
the manager's first count of bytes done (what came in before it is left out of both the bytes
and the time).

Usage: bench/download/run.sh [BUILD_DIR]   (default: $LAUNCHER_BUILD_DIR or build/)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "demo"))
sys.dont_write_bytecode = True
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
import measured_run  # noqa: E402
from measured_run import windows_path  # noqa: E402
from nginx_service import NginxService, read_access_log  # noqa: E402

MIB = 1 << 20
GIB = 1 << 30
RANGE = 32 * MIB
ROUNDS = 5
FILES = {"big.bin": GIB, "small.bin": 128 * MIB}


def cached_files(cache):
    """{name: (path, size, md5)} of the served files, made once."""
    files = {}
    for name, size in FILES.items():
        path = os.path.join(cache, name)
        if not os.path.exists(path) or os.path.getsize(path) != size:
            print("making %s (%d MiB) in %s ..." % (name, size // MIB, cache), flush=True)
            demo_game.write_pattern(path + ".tmp", size, size)
            os.replace(path + ".tmp", path)
        files[name] = (path, size, demo_publisher.md5_of(path))
    return files


def remove(*paths):
    for path in paths:
        if os.path.exists(path):
            os.remove(path)


class Bench:
    def __init__(self, exe, base_url, work):
        self.exe = exe
        self.base_url = base_url
        self.work = work
        self.target = os.path.join(work, "out.bin")

    def curl(self, name):
        remove(self.target)
        return measured_run.run(["curl", "-sS", "-f", "-o", self.target, self.base_url + name])

    def raw(self, name):
        remove(self.target)
        return measured_run.run(["wine", self.exe, "raw", self.base_url + name, windows_path(self.target)])

    def ranges(self, name, size):
        remove(self.target)
        return measured_run.run(["wine", self.exe, "ranges", self.base_url + name, windows_path(self.target), str(size)])

    def manager(self, name, size, md5, stop_when=None, fresh=True, limit_kbps=0):
        if fresh:
            remove(self.target, self.target + ".cfg")
        limit = [str(limit_kbps)] if limit_kbps else []
        return measured_run.run(["wine", self.exe, "manager", self.base_url, name, windows_path(self.target), md5,
                                 str(size)] + limit, cwd=self.work, stop_when=stop_when)

    def startup_cpu(self):
        """CPU of starting and ending an empty Windows program (the usage text)."""
        return min(measured_run.run(["wine", self.exe], quiet=True).cpu for _ in range(3))


def check(run, what, path=None, md5=None):
    if run.returncode != 0:
        sys.exit("%s failed (exit %d): %s" % (what, run.returncode, " | ".join(run.lines[-3:])))
    if path is not None and demo_publisher.md5_of(path) != md5:
        sys.exit("%s: the downloaded file differs" % what)


def median_of_rounds(measures):
    """The median run of each measure over ROUNDS rounds (by its own time); the measures take turns
    within a round, so that a change of load on the shared machine falls on all of them alike."""
    runs = [[] for _ in measures]
    for _ in range(ROUNDS):
        for kept, (measure, what, path, md5) in zip(runs, measures):
            run = measure()
            check(run, what, path, md5)
            kept.append(run)
    return [sorted(kept, key=lambda r: r.values.get("seconds", r.wall))[len(kept) // 2] for kept in runs]


def print_speed(files, bench, startup):
    path, size, md5 = files["big.bin"]
    curl, single, ranged, managed = median_of_rounds([
        (lambda: bench.curl("big.bin"), "curl", bench.target, md5),
        (lambda: bench.raw("big.bin"), "raw libcurl", bench.target, md5),
        (lambda: bench.ranges("big.bin", size), "raw libcurl in ranges", bench.target, md5),
        (lambda: bench.manager("big.bin", size, md5), "download manager", bench.target, md5)])

    gib = size / GIB
    rows = [("(a) native curl", curl.wall, curl.cpu),
            ("(b) raw libcurl, one transfer, Wine", single.values["seconds"], single.cpu - startup),
            ("(c) raw libcurl, 32 MiB ranges x 5, Wine", ranged.values["seconds"], ranged.cpu - startup),
            ("(d) download manager, Wine", managed.values["seconds"], managed.cpu - startup)]
    print("1 GiB from nginx on 127.0.0.1 (median of %d)         wall s   MiB/s  CPU s/GiB" % ROUNDS)
    for name, wall, cpu in rows:
        print("  %-44s %8.2f %7.0f %10.2f" % (name, wall, size / MIB / wall, cpu / gib))
    (_, a_wall, _), (_, b_wall, _), (_, c_wall, c_cpu), (_, d_wall, d_cpu) = rows
    print("  the floor is (c): the same ranges, host and transfers at a time as (d), without the manager")
    print("  wall (d)/(c) = %.2f (target <= 1.05)   CPU (d)/(c) = %.2f (target <= 1.30)" % (d_wall / c_wall, d_cpu / c_cpu))
    print("  wall (d)/(b) = %.2f   (d)/(a) = %.2f   (c)/(a) = %.2f" % (d_wall / b_wall, d_wall / a_wall, c_wall / a_wall))
    print("  (d) from its first byte to its last %.2f s; the rest is the start and the MD5 check's tail"
          % managed.values["transfer_seconds"])
    print("  (Wine start-up CPU %.2f s taken off (b), (c) and (d); their wall time is measured inside the process)" % startup)
    return managed


def print_memory(files, bench, big_run):
    path, size, md5 = files["small.bin"]
    small = bench.manager("small.bin", size, md5)
    check(small, "download manager, 128 MiB", bench.target, md5)
    print("\npeak working set of the download manager:  128 MiB file %.1f MiB, 1 GiB file %.1f MiB"
          % (small.values["peak_working_set"] / MIB, big_run.values["peak_working_set"] / MIB))
    print("  (process RSS with Wine: %.1f MiB and %.1f MiB)" % (small.max_rss_mib, big_run.max_rss_mib))


def file_bytes_sent(nginx, name, since):
    return sum(entry[5] for entry in read_access_log(nginx.access_log())[since:] if entry[3] == "/" + name)


def settled_log_length(nginx):
    """The access log's length once nginx has logged the connections a killed client left."""
    length = -1
    while True:
        current = len(read_access_log(nginx.access_log()))
        if current == length:
            return current
        length = current
        time.sleep(0.5)


def print_resume(files, bench, nginx):
    path, size, md5 = files["big.bin"]
    since = len(read_access_log(nginx.access_log()))
    half = size // 2

    def past_half(line):
        parts = line.split()
        return len(parts) == 2 and parts[0] == "done" and int(parts[1]) >= half

    killed = bench.manager("big.bin", size, md5, stop_when=past_half)
    if killed.returncode == 0:
        sys.exit("the download ended before it could be interrupted")
    at_kill = max((int(l.split()[1]) for l in killed.lines if l.startswith("done ")), default=0)
    middle = settled_log_length(nginx)
    finished = bench.manager("big.bin", size, md5, fresh=False)
    check(finished, "resumed download", bench.target, md5)
    settled_log_length(nginx)
    first = file_bytes_sent(nginx, "big.bin", since) - file_bytes_sent(nginx, "big.bin", middle)
    second = file_bytes_sent(nginx, "big.bin", middle)
    limit = size // 2 + 5 * RANGE
    print("\nresume after a kill at %.0f%% of 1 GiB (manager's count %.0f MiB):" % (100.0 * at_kill / size, at_kill / MIB))
    print("  sent before the kill %7.1f MiB, after the restart %7.1f MiB, total %7.1f MiB"
          % (first / MIB, second / MIB, (first + second) / MIB))
    print("  after the restart: %.1f MiB (target <= 50%% + 5 x 32 MiB = %.0f MiB); total over the file: %+.1f MiB"
          % (second / MIB, limit / MIB, (first + second - size) / MIB))


LIMIT_KBPS = 25 * 1024
LIMIT_ROUNDS = ROUNDS


def print_limited(files, bench):
    path, size, md5 = files["small.bin"]
    limit = LIMIT_KBPS * 1024
    print("\n128 MiB under a speed limit of %d KB/s (%.0f MiB/s):" % (LIMIT_KBPS, limit / MIB))
    ratios = []
    for _ in range(LIMIT_ROUNDS):
        run = bench.manager("small.bin", size, md5, limit_kbps=LIMIT_KBPS)
        check(run, "download manager under a limit", bench.target, md5)
        seconds = run.values["transfer_seconds"]
        # The bytes that came in before the first count are not of the span.
        rate = (size - run.values["first_done"]) / seconds
        ratios.append(rate / limit)
        print("  %6.2f s from the first count (%.1f MiB) to the last byte (%.2f s in all, %.2f s by the pacer's clock)"
              "  %7.2f MiB/s  rate/limit = %.4f" % (seconds, run.values["first_done"] / MIB, run.values["seconds"],
                                                  run.values["paced_seconds"], rate / MIB, rate / limit))
    middle = sorted(ratios)[len(ratios) // 2]
    print("  median rate/limit = %.4f (target: within 2%%, 0.98 to 1.02)" % middle)


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    exe = os.path.abspath(os.path.join(build, "bin", "bench_download.exe"))
    if not os.path.exists(exe):
        sys.exit("no %s: build first (scripts/build.sh)" % exe)
    cache = os.path.join(os.environ.get("LAUNCHER_BENCH_CACHE", os.path.expanduser("~/.cache/launcher-bench")),
                         "download")
    os.makedirs(cache, exist_ok=True)
    files = cached_files(cache)
    work = tempfile.mkdtemp(prefix="launcher-bench-download.", dir=cache)
    nginx = NginxService(os.path.join(work, "nginx"), cache)
    try:
        measured_run.keep_wineserver()
        nginx.start()
        bench = Bench(exe, nginx.base_url(), work)
        startup = bench.startup_cpu()
        print("load before: %s" % uptime())
        big_run = print_speed(files, bench, startup)
        print_memory(files, bench, big_run)
        print_resume(files, bench, nginx)
        print_limited(files, bench)
        print("\nload after: %s" % uptime())
    finally:
        nginx.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
