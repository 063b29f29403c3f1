"""A command run apart, so that it can be ended with everything it started and leaves nothing
behind, however its programs went on (a daemon that put itself in a session of its own, a Wine
server kept running with `wineserver -p`, Wine's services).

- Its processes: it runs in a PID namespace of its own (unshare), as root or through a user
  namespace, wherever this machine lets one be made. When the namespace's first process ends, by
  itself or killed, the kernel kills every other process in it, and that first process's end is
  reported only once they are all gone: no process can leave. Where no namespace can be made,
  its processes are found by a mark in their environment, which every process inherits (a
  program that rewrites its environment, as nginx does, escapes it there).
- Its files: TMPDIR is a folder of its own (Wine prefixes, the virtual screen's folder, Wine's
  server folder all go there), removed at the end.

Ended before its time, every process first gets SIGTERM and GRACE_SECONDS to end, so that an X
server removes its lock and socket under /tmp, outside TMPDIR, and the scripts' own clean-up
runs; what is left is then killed.

Used by bench/run_all.py, which adds this folder to sys.path.
"""
import os
import select
import shutil
import signal
import subprocess

MARK = "LAUNCHER_BENCH_RUN"
GRACE_SECONDS = 30

_NAMESPACE_WAYS = (
    ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"],
    ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--kill-child", "--mount-proc"],
)


def namespace_command():
    """The command prefix that runs a command in a PID namespace of its own here, or [] when
    none can be made."""
    for way in _NAMESPACE_WAYS:
        try:
            made = subprocess.run(way + ["true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        except OSError:
            return []
        if made.returncode == 0:
            return way
    return []


def marked_processes(mark):
    """The process ids of the live processes whose environment holds MARK=mark (an ended one
    that is not yet reaped has no environment left)."""
    line = ("%s=%s" % (MARK, mark)).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if line in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass  # gone meanwhile, or not ours to read
    return found


def _signal(pid, number, wait=False):
    """Sends a signal to a process by a handle on it, so that a process id taken again meanwhile
    is never hit; with wait, returns once the process has ended."""
    try:
        handle = os.pidfd_open(pid)
    except ProcessLookupError:
        return
    try:
        signal.pidfd_send_signal(handle, number)
        if wait:
            select.select([handle], [], [])
    except ProcessLookupError:
        pass
    finally:
        os.close(handle)


def _children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


class IsolatedRun:
    """Starts `command` in its own namespace and session, with TMPDIR set to `scratch` (made
    here; it need not exist) and the rest of `env`, its output to `stdout` (stderr joins it)."""

    def __init__(self, command, scratch, stdout, env=None, cwd=None, namespace=None):
        self.scratch = os.path.abspath(scratch)
        os.makedirs(self.scratch, exist_ok=True)
        self.namespace = namespace_command() if namespace is None else namespace
        env = dict(os.environ if env is None else env, TMPDIR=self.scratch)
        env[MARK] = self.scratch
        self.process = subprocess.Popen(self.namespace + command, cwd=cwd, stdout=stdout, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, env=env, start_new_session=True)

    def wait(self, seconds=None):
        """The exit code (raises subprocess.TimeoutExpired after `seconds`)."""
        return self.process.wait(seconds)

    def kill(self, grace_seconds=GRACE_SECONDS):
        """Ends the run and everything it started, giving them `grace_seconds` to end on SIGTERM;
        returns once they have all ended."""
        for pid in marked_processes(self.scratch):
            # unshare would take the namespace down at once, with SIGKILL.
            if not (self.namespace and pid == self.process.pid):
                _signal(pid, signal.SIGTERM)
        try:
            self.process.wait(grace_seconds)
        except subprocess.TimeoutExpired:
            pass
        while self.process.poll() is None:
            if self.namespace:
                # The namespace's first process, whose end takes every other one in it along.
                for pid in _children(self.process.pid):
                    _signal(pid, signal.SIGKILL)
            else:
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            try:
                self.process.wait(1)
            except subprocess.TimeoutExpired:
                pass  # not forked yet: try again

    def close(self):
        """After the run's end: kills what it left running (only a run outside a namespace can
        leave anything) and removes its folder. The reason when the folder could not be removed,
        else None."""
        while True:
            left = marked_processes(self.scratch)
            if not left:
                break
            for pid in left:
                _signal(pid, signal.SIGKILL, wait=True)
        failures = []
        shutil.rmtree(self.scratch, onerror=lambda _, path, error: failures.append("%s: %s" % (path, error[1])))
        return "could not remove %s (%s)" % (self.scratch, failures[0]) if failures else None
