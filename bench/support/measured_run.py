"""Runs a program once and measures it: wall time, CPU time (user + system of the process, plus
what the Wine server spent for it when the program runs under Wine) and peak resident memory.

Shared by the bench drivers (bench/<name>/run.py), which add this folder to sys.path.
"""
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field


@dataclass
class Run:
    wall: float                # seconds, whole run as seen from outside
    cpu: float                 # seconds of CPU, process + Wine server
    max_rss_mib: float         # peak resident memory of the process
    returncode: int
    values: dict = field(default_factory=dict)  # "<name> <number>" lines the program printed
    lines: list = field(default_factory=list)   # every line it printed
    server_cpu: float = 0.0    # seconds of CPU of the Wine server, part of cpu


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def cpu_ticks(pid):
    """User + system clock ticks of a process so far; 0 when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def keep_wineserver():
    """Keeps this prefix's Wine server running between programs (until wineserver -k), so that
    every run is counted against the same server and none pays for starting one."""
    subprocess.run(["wineserver", "-p"], check=True)
    subprocess.run(["wine", "cmd", "/c", "exit"], check=True, stdout=subprocess.DEVNULL)


def wineserver_pid(prefix=None):
    """The Wine server of the prefix (default: this process's WINEPREFIX), or None."""
    prefix = (prefix if prefix is not None else os.environ.get("WINEPREFIX", "")).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if b"wineserver" not in f.read():
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if not prefix or b"WINEPREFIX=" + prefix in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            pass
    return None


def _values(lines):
    values = {}
    for line in lines:
        parts = line.split(None, 1)
        if len(parts) == 2:
            try:
                values[parts[0]] = float(parts[1])
            except ValueError:
                values[parts[0]] = parts[1]
    return values


# Far above any program a bench measures, even on a loaded machine.
PATIENCE_SECONDS = 900


def run(command, cwd=None, stop_when=None, quiet=False, timeout=PATIENCE_SECONDS):
    """Runs command to its end (or until stop_when(line) is true for a printed line: then the
    process is killed with SIGKILL, as a crash would end it) and measures it. quiet drops what
    it writes to stderr. A program still running after timeout seconds is killed and raises
    RuntimeError: a hang is no measure."""
    server = wineserver_pid() if command[0] == "wine" else None
    server_before = cpu_ticks(server) if server else 0
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL if quiet else None, text=True)
    hung = threading.Event()

    def kill_hung():
        hung.set()
        process.kill()

    watchdog = threading.Timer(timeout, kill_hung)
    watchdog.start()
    lines = []
    for line in process.stdout:
        lines.append(line.rstrip("\n"))
        if stop_when is not None and stop_when(lines[-1]):
            process.kill()
            break
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    watchdog.cancel()
    process.returncode = os.waitstatus_to_exitcode(status)
    if hung.is_set():
        raise RuntimeError("%s did not end within %d s" % (" ".join(command[:2]), timeout))
    wall = time.perf_counter() - start
    server_cpu = ((cpu_ticks(server) - server_before) if server else 0) / os.sysconf("SC_CLK_TCK")
    cpu = usage.ru_utime + usage.ru_stime + server_cpu
    return Run(wall, cpu, usage.ru_maxrss / 1024.0, process.returncode, _values(lines), lines, server_cpu)


def end_cleanly(process, what, seconds=60):
    """Waits for a program that was asked to end (killing it after `seconds`); raises RuntimeError
    unless it ended by itself with exit code 0: a crash or a hang is no measure."""
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise RuntimeError("%s did not end within %d s" % (what, seconds))
    if process.returncode != 0:
        raise RuntimeError("%s did not end cleanly (exit %d)" % (what, process.returncode))


def best(measure, repeats=3):
    """The run with the shortest wall time of several (the machine is shared)."""
    return min((measure() for _ in range(repeats)), key=lambda r: r.values.get("seconds", r.wall))


def idle_cpu(command, env, cwd, prefix, seconds=10, settle=3, ready=None):
    """CPU of a program that runs until killed, plus the Wine server's, over `seconds` after
    `settle` seconds of start-up, as a percentage of one core. With `ready`, the settling starts
    once the program has printed that line (its start-up done), however long that took. A
    program that ends before it is killed fails the measure (RuntimeError)."""
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE if ready else None, text=True)
    if ready:
        for line in process.stdout:
            if line.strip() == ready:
                break
        else:
            raise RuntimeError("%s ended before it printed %r" % (command, ready))
    time.sleep(settle)  # let start-up finish; only the idle state is measured
    server = wineserver_pid(prefix)
    hz = os.sysconf("SC_CLK_TCK")
    before = cpu_ticks(process.pid) + (cpu_ticks(server) if server else 0)
    time.sleep(seconds)
    after = cpu_ticks(process.pid) + (cpu_ticks(server) if server else 0)
    if process.poll() is not None:
        # A program that crashed or ended early spent little: that is no idle figure.
        raise RuntimeError("%s ended during the measure (exit %d)" % (command, process.returncode))
    process.send_signal(signal.SIGKILL)
    process.wait()
    if process.stdout:
        process.stdout.close()
    return (after - before) / hz / seconds * 100


def wine_env(prefix):
    """The environment of a fresh, quiet Wine prefix at `prefix`, made ready."""
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    subprocess.run(["wineserver", "-w"], env=env, check=False)
    return env


@contextlib.contextmanager
def throwaway_prefix(name):
    """A fresh temporary folder holding a fresh Wine prefix, both removed at the end: yields the
    prefix's environment, the folder and the prefix."""
    work = tempfile.mkdtemp(prefix=name)
    prefix = os.path.join(work, "prefix")
    try:
        yield wine_env(prefix), work, prefix
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), check=False)
        shutil.rmtree(work, ignore_errors=True)
