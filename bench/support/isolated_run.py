"""A command run apart, so that it can be ended with everything it started and leaves nothing
behind, however its programs went on (a daemon that put itself in a session of its own, a Wine
server kept running with `wineserver -p`, Wine's services), and however the program that asked
for it ended.

- Its processes: it runs in a PID namespace of its own (unshare), as root or through a user
  namespace, wherever this machine lets one be made. When the namespace's first process ends, by
  itself or killed, the kernel kills every other process in it, and that first process's end is
  reported only once they are all gone: no process can leave. Where no namespace can be made,
  its processes are found by a mark in their environment, which every process inherits (a
  program that rewrites its environment, as nginx does, escapes it there).
- Its files: TMPDIR is a folder of its own (Wine prefixes, the virtual screen's folder, Wine's
  server folder all go there), removed at the end.
- Its keeper: the run is started, watched and ended by a process of its own (this file run as a
  program), in a session of its own, which holds a lock on the run's folder. When the program
  that asked for the run ends before the run does, stopped by a signal or killed outright, the
  keeper sees its request pipe close and ends the run as at a time limit, then removes its
  folder. Should the keeper itself be killed outright, the kernel kills the run's first process
  with it (PR_SET_PDEATHSIG; unshare's --kill-child takes the namespace down in turn), and the
  folder is left, registered: remove_left_runs() ends what is left of that run (only a run
  outside a namespace can leave processes) and removes its folder, once it has checked that the
  folder is a run's: the registry's entry is named after it and it holds the mark the run wrote.
- Its X screens: an X server keeps its socket, and its lock unless it chose its display itself,
  under /tmp (/tmp/.X11-unix/X<n>, /tmp/.X<n>-lock), outside TMPDIR, and removes them only when
  it is let end; a socket left makes the display's number taken for good. Ended before
  its time, every process of the run first gets SIGTERM and up to GRACE_SECONDS, all of them
  and not only the first, before any is killed, so that the X server ends and the scripts' own
  clean-up runs. Whatever server was killed all the same (with its keeper, or past the grace)
  left them: scripts/virtual-display.sh records its display's number and its server in TMPDIR,
  and the folder's removal removes that display's socket and lock while they are still the
  server's (no lock names another and nothing answers on the socket).

Processes are signalled only through handles (pidfds) opened before the check that makes them
the run's (its mark, or being the namespace's first process) and checked again once open: an id
that a process which ended meanwhile gave up, and another process took, is never hit.

Used by bench/run_all.py, which adds this folder to sys.path.
"""
import ctypes
import fcntl
import glob
import hashlib
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

MARK = "LAUNCHER_BENCH_RUN"
GRACE_SECONDS = 30
_PR_SET_PDEATHSIG = 1
_STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
# What a run writes in its folder (its own path), so that only a run's folder is ever removed.
_RUN_MARK = ".isolated-run"
# Where scripts/virtual-display.sh records "<display number> <X server's process id>", and where
# an X server keeps its lock and socket.
_DISPLAY_RECORDS = ("launcher-display.*", "display")
_X_LOCK = "/tmp/.X%d-lock"
_X_SOCKET = "/tmp/.X11-unix/X%d"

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


def _send(handle, number):
    """Sends a signal through a process handle; False when the process is gone (reaped)."""
    try:
        signal.pidfd_send_signal(handle, number)
        return True
    except ProcessLookupError:
        return False


def _handle_if(pid, holds):
    """A handle on process `pid` when `holds()` is true once the handle is open and the process
    is still there afterwards, so that what `holds` read was that process's; else None."""
    try:
        handle = os.pidfd_open(pid)
    except OSError:
        return None  # gone
    if holds() and _send(handle, 0):
        return handle
    os.close(handle)
    return None


def _wait_ended(handles, deadline):
    """Waits until every process of `handles` has ended, or until `deadline` (time.monotonic)."""
    running = list(handles)
    while running and time.monotonic() < deadline:
        ended, _, _ = select.select(running, [], [], deadline - time.monotonic())
        running = [handle for handle in running if handle not in ended]


def _close_all(handles):
    for handle in handles:
        os.close(handle)


def _signal_all(handles, number, wait=False):
    """Signals the processes and closes their handles; with wait, returns once they have ended."""
    for handle in handles:
        try:
            if _send(handle, number) and wait:
                select.select([handle], [], [])
        finally:
            os.close(handle)


def _is_marked(pid, line):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return line in f.read().split(b"\0")
    except OSError:
        return False  # gone meanwhile, or not ours to read


def marked_processes(mark, besides=()):
    """Handles on the live processes whose environment holds MARK=mark, but for the ids in
    `besides` (an ended one that is not yet reaped has no environment left). The caller closes
    them (_signal_all does)."""
    line = ("%s=%s" % (MARK, mark)).encode()
    handles = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in besides:
            handle = _handle_if(int(entry), lambda: _is_marked(int(entry), line))
            if handle is not None:
                handles.append(handle)
    return handles


def _children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def _child_handles(pid):
    """Handles on the children of process `pid` (which must not be reaped meanwhile)."""
    handles = (_handle_if(child, lambda: child in _children(pid)) for child in _children(pid))
    return [handle for handle in handles if handle is not None]


def _x_server_answers(path):
    """Whether an X server accepts connections on the socket at `path` (true when it cannot be
    told)."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(path)
        except (FileNotFoundError, ConnectionRefusedError):
            return False
        except OSError:
            return True
    return True


def _read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except (OSError, ValueError):
        return ""


def _remove_left_displays(scratch):
    """Removes the socket and lock (a server told its display, -displayfd, makes none) of each X
    screen the run recorded in its folder that its server left (it was killed): only while no
    lock names another server and nothing answers on the socket, as another server may have
    taken the display since."""
    for record in glob.glob(os.path.join(glob.escape(scratch), *_DISPLAY_RECORDS)):
        fields = _read_text(record).split()
        if len(fields) != 2 or not fields[0].isdigit():
            continue
        number, server = int(fields[0]), fields[1]
        lock = _read_text(_X_LOCK % number).strip()
        if lock not in ("", server) or _x_server_answers(_X_SOCKET % number):
            continue
        _unlink(_X_SOCKET % number)
        if lock:
            _unlink(_X_LOCK % number)


def _end_left_and_remove(scratch):
    """Kills what a run left running (only a run outside a namespace can leave anything), removes
    what its killed X servers left under /tmp and its folder. The reason when the folder could not
    be removed, else None."""
    while True:
        left = marked_processes(scratch, besides={os.getpid()})
        if not left:
            break
        _signal_all(left, signal.SIGKILL, wait=True)
    _remove_left_displays(scratch)
    failures = []
    shutil.rmtree(scratch, onerror=lambda _, path, error: failures.append("%s: %s" % (path, error[1])))
    return "could not remove %s (%s)" % (scratch, failures[0]) if failures else None


def _entry_name(scratch):
    return hashlib.sha1(scratch.encode()).hexdigest()


def _entry(registry, scratch):
    return os.path.join(registry, _entry_name(scratch))


def _unlink(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def _is_run_folder(name, scratch, lock):
    """Whether `scratch`, which the registry's entry `name` points to and `lock` holds open, is
    the folder of the run that registered it: the entry is named after it, it is a folder and not
    a link to one, and it holds the mark that run wrote in it, its own path."""
    if not os.path.isabs(scratch) or name != _entry_name(scratch) or os.path.islink(scratch):
        return False
    try:
        mark = os.open(_RUN_MARK, os.O_RDONLY | os.O_NOFOLLOW, dir_fd=lock)
    except OSError:
        return False
    with os.fdopen(mark) as f:
        try:
            return f.read() == scratch
        except ValueError:
            return False


def remove_left_runs(registry):
    """Ends and removes the runs registered in `registry` whose keeper is gone (it was killed
    outright, or the machine stopped): what is left of their processes, then their folders. An
    entry that does not lead to a run's folder (see _is_run_folder) is dropped, and the folder it
    names left alone. Returns [(folder, the reason it could not be removed or None)]."""
    removed = []
    try:
        names = os.listdir(registry)
    except FileNotFoundError:
        return removed
    for name in names:
        entry = os.path.join(registry, name)
        try:
            scratch = os.readlink(entry)
            lock = os.open(scratch, os.O_RDONLY | os.O_DIRECTORY)
        except FileNotFoundError:
            _unlink(entry)  # a run whose keeper ended after removing its folder
            continue
        except OSError:
            continue  # not a run's entry
        if not _is_run_folder(name, scratch, lock):
            os.close(lock)
            _unlink(entry)
            continue
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            os.close(lock)
            continue  # a run going on
        problem = _end_left_and_remove(scratch)
        if not problem:
            _unlink(entry)
        os.close(lock)
        removed.append((scratch, problem))
    return removed


class IsolatedRun:
    """Starts `command` in its own namespace and session, through a keeper of its own, with
    TMPDIR set to `scratch` (made here; it need not exist) and the rest of `env`, its output to
    `stdout` (stderr joins it). With `registry`, the folder is registered there while the run
    goes on (see remove_left_runs)."""

    def __init__(self, command, scratch, stdout, env=None, cwd=None, namespace=None, registry=None):
        self.scratch = os.path.abspath(scratch)
        self.returncode = None
        self.problem = None
        self._reported = False
        os.makedirs(self.scratch, exist_ok=True)
        lock = os.open(self.scratch, os.O_RDONLY | os.O_DIRECTORY)
        try:
            # Held by the keeper from its start on (the same lock, passed on): the run goes on.
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            self._start(command, stdout, env, cwd, namespace, registry, lock)
        finally:
            os.close(lock)

    def _start(self, command, stdout, env, cwd, namespace, registry, lock):
        entry = _entry(registry, self.scratch) if registry else ""
        self._report, report = os.pipe()
        try:
            with open(os.path.join(self.scratch, _RUN_MARK), "w") as mark:
                mark.write(self.scratch)
            if entry:
                os.makedirs(registry, exist_ok=True)
                _unlink(entry)
                os.symlink(self.scratch, entry)
            namespace = namespace_command() if namespace is None else namespace
            env = dict(os.environ if env is None else env, TMPDIR=self.scratch)
            env[MARK] = self.scratch
            settings = json.dumps({"scratch": self.scratch, "entry": entry, "lock": lock, "report": report,
                                   "namespace": namespace})
            self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), settings, "--"] + command,
                                            cwd=cwd, stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.STDOUT,
                                            env=env, pass_fds=(lock, report), start_new_session=True)
        except BaseException:
            os.close(self._report)
            if entry:
                _unlink(entry)
            shutil.rmtree(self.scratch, ignore_errors=True)
            raise
        finally:
            os.close(report)

    def wait(self, seconds=None):
        """The run's exit code, once it has ended and its folder is gone (raises
        subprocess.TimeoutExpired after `seconds`)."""
        self.process.wait(seconds)
        self._read_report()
        return self.returncode

    def kill(self, grace_seconds=GRACE_SECONDS):
        """Ends the run and everything it started, giving them `grace_seconds` to end on SIGTERM
        (nothing when it has ended already); returns once they have all ended and its folder is
        gone. The exit code when the run ended by itself meanwhile, else None."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"stop %g\n" % grace_seconds)
                self.process.stdin.flush()
            except BrokenPipeError:
                pass  # the keeper has just ended
        self.process.wait()
        self._read_report()
        return self.returncode

    def close(self):
        """After the run's end: the reason its folder could not be removed, else None."""
        self.process.wait()
        self._read_report()
        return self.problem

    def _read_report(self):
        if self._reported:
            return
        self._reported = True
        with os.fdopen(self._report, "rb") as f:
            report = f.read()
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            figures = json.loads(report)
            self.returncode, self.problem = figures["returncode"], figures["problem"]
        except ValueError:
            self.returncode = self.process.returncode
            self.problem = "the keeper of %s ended without a word, with exit code %d" % (
                self.scratch, self.process.returncode)


def _die_with(parent):
    """For a child of `parent`: killed when its parent ends, even outright."""
    prctl = ctypes.CDLL(None, use_errno=True).prctl

    def set_up():
        prctl(_PR_SET_PDEATHSIG, int(signal.SIGKILL))
        if os.getppid() != parent:
            os._exit(1)  # the parent ended before that

    return set_up


def _stop_signals_pipe():
    """A pipe that SIGTERM, SIGINT and SIGHUP write into (as the keeper's way to be stopped)."""
    read, write = os.pipe()
    os.set_blocking(write, False)
    signal.set_wakeup_fd(write)
    for number in _STOP_SIGNALS:
        signal.signal(number, lambda *_: None)
    # The asking program may hold them back while it starts a run; the run must not inherit that.
    signal.pthread_sigmask(signal.SIG_UNBLOCK, _STOP_SIGNALS)
    return read


class _Kept:
    """The run, seen from its keeper."""

    def __init__(self, command, scratch, namespace):
        self.scratch = scratch
        self.namespace = namespace
        # Output and environment are the keeper's own, made for the run.
        # In a namespace, under an init of its own: see _init.
        first = namespace + [sys.executable, os.path.abspath(__file__), "--init", "--"] if namespace else []
        self.process = subprocess.Popen(first + command, stdin=subprocess.DEVNULL, start_new_session=True,
                                        preexec_fn=_die_with(os.getpid()))

    def wait_for_end_or_stop(self, requests, signals):
        """(the run's exit code, None) when it ends by itself; (None, the grace seconds asked
        for) when a stop is asked for: a line "stop <grace seconds>" or the end of `requests`
        (the asking program is gone), or a byte in `signals`."""
        handle = os.pidfd_open(self.process.pid)
        try:
            while True:
                ready, _, _ = select.select([handle, requests, signals], [], [])
                if handle in ready:
                    return self.process.wait(), None
                if signals in ready:
                    return None, GRACE_SECONDS
                request = os.read(requests, 256).split()
                if not request or request[0] == b"stop":
                    return None, float(request[1]) if len(request) > 1 else GRACE_SECONDS
        finally:
            os.close(handle)

    def end(self, grace_seconds):
        """Ends the run and everything it started, giving them `grace_seconds` to end on SIGTERM;
        returns once they have all ended."""
        deadline = time.monotonic() + grace_seconds
        # unshare would take the namespace down at once, with SIGKILL.
        spared = {os.getpid()} | ({self.process.pid} if self.namespace else set())
        handles = marked_processes(self.scratch, besides=spared)
        try:
            for handle in handles:
                _send(handle, signal.SIGTERM)
            # Every one of them: the first may end before an X server has ended, which a kill
            # would keep from removing its lock and socket.
            _wait_ended(handles, deadline)
        finally:
            _close_all(handles)
        try:
            self.process.wait(max(0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            pass
        while self.process.poll() is None:
            if self.namespace:
                # The namespace's first process, whose end takes every other one in it along.
                _signal_all(_child_handles(self.process.pid), signal.SIGKILL)
            else:
                _signal_all(marked_processes(self.scratch, besides={os.getpid()}), signal.SIGKILL)
            try:
                self.process.wait(1)
            except subprocess.TimeoutExpired:
                pass  # not forked yet: try again


def _keep(settings, command):
    """The keeper: runs `command`, ends it when asked, when the asking program is gone or on a
    stop signal, removes its folder and reports {"returncode": the exit code, or None when it
    was ended, "problem": why its folder could not be removed, or None}."""
    signals = _stop_signals_pipe()
    returncode = None
    try:
        kept = _Kept(command, settings["scratch"], settings["namespace"])
    except OSError as error:
        print("cannot start %s: %s" % (command[0], error), file=sys.stderr, flush=True)
        returncode = 127
    else:
        returncode, grace = kept.wait_for_end_or_stop(sys.stdin.fileno(), signals)
        if returncode is None:
            kept.end(grace)
    problem = _end_left_and_remove(settings["scratch"])
    if settings["entry"] and not problem:
        _unlink(settings["entry"])
    try:
        with os.fdopen(settings["report"], "w") as report:
            json.dump({"returncode": returncode, "problem": problem}, report)
    except OSError:
        pass  # nobody asks any longer
    os.close(settings["lock"])


def _init(command):
    """The first process of a run's namespace: runs `command` and ends with its exit code (128 +
    the signal when one ended it). A namespace's first process takes no signal it has no handler
    for, so a script in its place would go on to its next step when its program is stopped, and
    the stop would wait out the whole grace; and its end takes every other process of the
    namespace along at once. Asked to stop, this one therefore waits for every process of the
    namespace to end (they are its children once their parents are gone) before it ends."""
    stopping = []
    for number in _STOP_SIGNALS:
        signal.signal(number, lambda number, _: stopping.append(number))
    child = subprocess.Popen(command)
    returncode = child.wait()
    while stopping:
        try:
            os.wait()
        except ChildProcessError:
            break
    sys.exit(returncode if returncode >= 0 else 128 - returncode)


if __name__ == "__main__":
    if sys.argv[1] == "--init":
        _init(sys.argv[3:])
    else:
        _keep(json.loads(sys.argv[1]), sys.argv[3:])
