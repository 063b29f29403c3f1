#!/usr/bin/env python3
"""Download manager against the floor of a Windows program, measured in one run.

A 1 GiB file (pattern data, cached in LAUNCHER_BENCH_CACHE, default ~/.cache/launcher-bench)
served by Debian's nginx on 127.0.0.1 (the demo's nginx_service), fetched by:
  (a) native curl on Linux;
  (b) bench_download.exe raw: one plain libcurl transfer, cross-built like the launcher and run
      under Wine;
  (c) bench_download.exe ranges: plain libcurl fetching the file as the manager does (32 MiB
      ranges, five transfers at a time, the manager's connection options and receive buffer, a
      file handle per range), then the file's MD5 check; once for each way a plain loop can wait
      for its sockets (curl_multi_wait, curl_multi_poll, select, no wait at all), each writing
      the cheapest way (below);
  (d) bench_download.exe manager: the launcher's download manager on the worker thread, in
      32 MiB ranges over five transfers, with resume files and the whole file's MD5 check.
Each is the median of five rounds; within a round they take turns, in the opposite order every
other round, so that a change of load on the shared machine falls on all of them alike.

The loops (c) write the cheapest plain way, chosen first in the same run: bench_download.exe
writes puts 1 GiB into the file as (c) does, without the network (five 32 MiB ranges open at a
time, each taking a 16 KiB piece in turn, the size libcurl hands over), once for each way of
writing a range through its own handle: seek and write each piece (the manager's way), place the
handle once and write on (the handle's position follows), or write each piece at its offset in
an OVERLAPPED; five rounds, alternating; the fastest by its median is the floor's way.

The floors, each the best of the plain loops (c) in this run:
  wall: the fastest loop's transfers alone, from the first request to the file closed (its MD5
        check is left out, so the manager's check, which runs beside its transfers, counts
        against it); target (d)/floor <= 1.05;
  CPU:  the cheapest loop doing the same work as (d): transfers, writes and the MD5 check; CPU
        is the process's own (GetProcessTimes, from its main on) plus the Wine server's (less
        what the server spends on starting an empty Windows program); target (d)/floor <= 1.30.
Also printed: (d)/(b) and (d)/(a); the load of the machine before and after; the manager's peak
working set for a 128 MiB and the 1 GiB file (target: the same); the resume overhead: (d) killed
once half the file is in, then run again to the end, with the bytes nginx sent for the file in
both runs (target: at most 50% + 5 x 32 MiB of the file in the second run); and (d) under a speed
limit of 25 MiB/s for the 128 MiB file: the rate from the file's first byte to its last against
the limit (target: within 2%), counted from the manager's first count of bytes done (what came in
before it is left out of both the bytes and the time).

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

    def ranges(self, loop, way, name, size, md5):
        remove(self.target)
        return measured_run.run(["wine", self.exe, "ranges", loop, way, self.base_url + name,
                                 windows_path(self.target), str(size), md5])

    def writes(self, way, size):
        remove(self.target)
        return measured_run.run(["wine", self.exe, "writes", way, windows_path(self.target), str(size),
                                 str(PIECE)])

    def manager(self, name, size, md5, stop_when=None, fresh=True, limit_kbps=0):
        if fresh:
            remove(self.target, self.target + ".cfg")
        limit = [str(limit_kbps)] if limit_kbps else []
        return measured_run.run(["wine", self.exe, "manager", self.base_url, name, windows_path(self.target), md5,
                                 str(size)] + limit, cwd=self.work, stop_when=stop_when)

    def startup_server_cpu(self):
        """The Wine server's CPU for starting and ending an empty Windows program (the usage text)."""
        return min(measured_run.run(["wine", self.exe], quiet=True).server_cpu for _ in range(3))


def check(run, what, path=None, md5=None):
    if run.returncode != 0:
        sys.exit("%s failed (exit %d): %s" % (what, run.returncode, " | ".join(run.lines[-3:])))
    if md5 is not None and demo_publisher.md5_of(path) != md5:
        sys.exit("%s: the downloaded file differs" % what)


def median(values):
    return sorted(values)[len(values) // 2]


class Measure:
    """One way of fetching the file, its runs over the rounds."""

    def __init__(self, name, fetch, what, md5, startup_server=None):
        self.name = name
        self.fetch = fetch
        self.what = what
        self.md5 = md5
        self.startup_server = startup_server  # None: not a Windows program, CPU as seen from outside
        self.runs = []

    def run(self, bench):
        run = self.fetch()
        check(run, self.what, bench.target, self.md5)
        self.runs.append(run)

    def wall(self):
        """Median seconds of the transfers (inside the process under Wine)."""
        return median([r.values.get("seconds", r.wall) for r in self.runs])

    def cpu(self, with_check=True):
        """Median CPU seconds: the process's own and the Wine server's, less the server's start-up."""
        def one(r):
            if self.startup_server is None:
                return r.cpu
            check_cpu = 0 if with_check else r.values.get("check_cpu_seconds", 0)
            return r.values["process_cpu_seconds"] - check_cpu + r.server_cpu - self.startup_server
        return median([one(r) for r in self.runs])

    def process_cpu(self):
        return median([r.values["process_cpu_seconds"] for r in self.runs])

    def check_seconds(self):
        return median([r.values["check_seconds"] for r in self.runs])


def run_rounds(bench, measures):
    """ROUNDS rounds; the measures take turns within a round, in the opposite order every other one."""
    for round_index in range(ROUNDS):
        for measure in (measures if round_index % 2 == 0 else reversed(measures)):
            measure.run(bench)


LOOPS = [("wait", "curl_multi_wait"), ("poll", "curl_multi_poll"), ("select", "select()"), ("spin", "no wait")]
WAYS = [("seek", "seek and write each piece (the manager's way)"),
        ("follow", "place the handle once, write on"),
        ("offset", "write each piece at its offset (OVERLAPPED)")]
PIECE = 16 * 1024  # what libcurl hands the write function at a time


def choose_write_way(bench, size):
    """The fastest way of writing the ranges, measured without the network (median of ROUNDS)."""
    ways = {way: Measure("%s: %s" % (way, label), lambda way=way: bench.writes(way, size), "writes (%s)" % way, None)
            for way, label in WAYS}
    run_rounds(bench, list(ways.values()))
    print("the floor's writes, 1 GiB in 32 MiB ranges x 5, %d KiB pieces, a handle per range (median of %d)"
          "  wall s  CPU s (process)" % (PIECE // 1024, ROUNDS))
    for measure in ways.values():
        print("  %-66s %7.2f %7.2f" % (measure.name, measure.wall(), measure.process_cpu()))
    fastest = min(ways, key=lambda way: ways[way].wall())
    print("  the floor writes the fastest way: %s\n" % fastest)
    return fastest


def print_speed(files, bench, startup_server):
    path, size, md5 = files["big.bin"]
    way = choose_write_way(bench, size)
    curl = Measure("(a) native curl", lambda: bench.curl("big.bin"), "curl", md5)
    single = Measure("(b) plain libcurl, one transfer, Wine", lambda: bench.raw("big.bin"), "plain libcurl", md5,
                     startup_server)
    loops = [Measure("(c) plain libcurl, 32 MiB ranges x 5, %s" % label,
                     lambda loop=loop: bench.ranges(loop, way, "big.bin", size, md5),
                     "plain libcurl in ranges (%s)" % loop, md5, startup_server) for loop, label in LOOPS]
    managed = Measure("(d) download manager, Wine", lambda: bench.manager("big.bin", size, md5), "download manager",
                      md5, startup_server)
    run_rounds(bench, [curl, single] + loops + [managed])

    gib = size / GIB
    print("1 GiB from nginx on 127.0.0.1 (median of %d)          wall s   MiB/s  CPU s/GiB (process)  MD5 check s" % ROUNDS)
    for measure in [curl, single] + loops + [managed]:
        process = "(%.2f)" % (measure.process_cpu() / gib) if measure.startup_server is not None else ""
        check_s = "%.2f" % measure.check_seconds() if measure in loops else ""
        print("  %-47s %7.2f %7.0f %9.2f %-9s  %s" % (measure.name, measure.wall(), size / MIB / measure.wall(),
                                                     measure.cpu() / gib, process, check_s))
    wall_floor = min(loops, key=lambda m: m.wall())
    cpu_floor = min(loops, key=lambda m: m.cpu())
    d_wall, d_cpu = managed.wall(), managed.cpu()
    print("  (c) and (d) include their MD5 check in CPU; (c)'s wall time is its transfers alone, (d)'s whole run")
    print("  wall floor: %s, the fastest plain loop over the same ranges, connections and buffer (transfers"
          " and writes, no MD5 check): %.2f s" % (wall_floor.name[4:], wall_floor.wall()))
    print("    download manager %.2f s; wall (d)/floor = %.2f (target <= 1.05)" % (d_wall, d_wall / wall_floor.wall()))
    print("  CPU floor: %s, the cheapest plain loop doing the same work as (d) (transfers, writes, the MD5"
          " check): %.2f s/GiB" % (cpu_floor.name[4:], cpu_floor.cpu() / gib))
    print("    download manager %.2f s/GiB; CPU (d)/floor = %.2f (target <= 1.30)" % (d_cpu / gib, d_cpu / cpu_floor.cpu()))
    print("    without the check in the floor: %.2f; the process alone, against the same loop: %.2f"
          % (d_cpu / min(m.cpu(with_check=False) for m in loops), managed.process_cpu() / cpu_floor.process_cpu()))
    print("  wall (d)/(b) = %.2f   (d)/(a) = %.2f   floor/(a) = %.2f"
          % (d_wall / single.wall(), d_wall / curl.wall(), wall_floor.wall() / curl.wall()))
    print("  (c) writes %s, in pieces of %.1f KiB on average"
          % (way, size / median([r.values["pieces"] for m in loops for r in m.runs]) / 1024))
    print("  (d) from its first byte to its last %.2f s (median); the rest is the start and the MD5 check's tail"
          % median([r.values["transfer_seconds"] for r in managed.runs]))
    print("  (Wine server CPU of an empty program's start, %.2f s, taken off (b), (c) and (d))" % startup_server)
    return min(managed.runs, key=lambda r: abs(r.values["seconds"] - d_wall))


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
    # The work folder (nginx's files, the downloaded file) goes in TMPDIR when one is given
    # (bench/run_all.py gives each run its own and removes it with all the run made), else
    # beside the cached files: /tmp may be a RAM disk, where 1 GiB would change what is measured.
    work = tempfile.mkdtemp(prefix="launcher-bench-download.", dir=os.environ.get("TMPDIR") or cache)
    nginx = NginxService(os.path.join(work, "nginx"), cache)
    try:
        measured_run.keep_wineserver()
        nginx.start()
        bench = Bench(exe, nginx.base_url(), work)
        startup_server = bench.startup_server_cpu()
        print("load before: %s" % uptime())
        big_run = print_speed(files, bench, startup_server)
        print_memory(files, bench, big_run)
        print_resume(files, bench, nginx)
        print_limited(files, bench)
        print("\nload after: %s" % uptime())
    finally:
        nginx.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
