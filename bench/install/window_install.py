"""The same fresh install, timed the same way, once by the windowless game pass (bench_install.exe)
and once by launcher.exe with its main window on the (virtual) screen, whose download page then
receives every progress message. Both are timed from the game pass's gate request (the service's
log) to the moment the installed version map appears in the game folder (polled every 20 ms).
"""
import json
import os
import shutil
import subprocess
import time

import demo_report
from measured_run import end_cleanly, windows_path
from nginx_service import read_access_log

LAUNCHER_MARK = "_ZUL_LAUNCHER_JAPAN"
MSG_SHOW_MAIN = 2026
WM_CLOSE = 16


def gate_request_time(access_log, since):
    for when, _, _, uri, _, _ in read_access_log(access_log)[since:]:
        if uri.startswith("/gate/"):
            return when
    return None


def wait_installed(game_folder, version, process, timeout=1800):
    """Epoch time at which the version's map showed in the game folder; None when the process
    ended first or the time ran out."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if demo_report.installed_version(game_folder) == version:
            return time.time()
        if process.poll() is not None and demo_report.installed_version(game_folder) != version:
            return None
        time.sleep(0.02)
    return None


def configure(folder, game_folder, base_url):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(game_folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "save"))
    os.makedirs(game_folder)
    with open(os.path.join(folder, "save", "setting.json"), "w") as f:
        json.dump({"GateURLs": [base_url + "gate/"], "TrackURL": base_url + "track",
                   "AttributionURL": base_url + "v1/adjust", "IpEchoURL": base_url + "ip"}, f, indent="\t")
    with open(os.path.join(folder, "save", "EnvConfig.json"), "w") as f:
        json.dump({"languageType": 0, "gamePath": windows_path(game_folder)}, f, indent="\t")


def windowless(exe, base_url, folder, game_folder, access_log, version):
    """Seconds of the windowless game pass, gate request to installed map."""
    configure(folder, game_folder, base_url)
    since = len(read_access_log(access_log))
    process = subprocess.Popen(["wine", exe, windows_path(folder), base_url], stdout=subprocess.DEVNULL)
    done = wait_installed(game_folder, version, process)
    end_cleanly(process, "the windowless game pass", 1800)
    start = gate_request_time(access_log, since)
    if done is None or start is None:
        raise RuntimeError("the windowless game pass did not install the game")
    return done - start


def main_window_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Launcher$"],
                           capture_output=True, text=True)
    return bool(found.stdout.split())


def with_window(build, base_url, folder, game_folder, access_log, version):
    """Seconds of the game pass of launcher.exe with its main window shown; None when the
    launcher shows no main window."""
    configure(folder, game_folder, base_url)
    for name in ("launcher.exe", "window_message.exe"):
        shutil.copyfile(os.path.join(build, "bin", name), os.path.join(folder, name))
    first = len(read_access_log(access_log))
    process = subprocess.Popen(["wine", "launcher.exe"], cwd=folder)

    def post(message, wparam=0, lparam=0):
        subprocess.run(["wine", "window_message.exe", LAUNCHER_MARK, str(message), str(wparam), str(lparam), "30000"],
                       cwd=folder, check=False)
    try:
        deadline = time.monotonic() + 60
        while not main_window_shown() and time.monotonic() < deadline:
            time.sleep(0.2)
        if not main_window_shown():
            return None
        # The launcher pass (its own map) first; the game pass is asked for once it rests.
        while not any(uri.startswith("/launcher/") for _, _, _, uri, _, _ in read_access_log(access_log)[first:]):
            if time.monotonic() > deadline:
                raise RuntimeError("the launcher pass never fetched the launcher's map")
            time.sleep(0.1)
        time.sleep(2)
        since = len(read_access_log(access_log))
        # What the game button asks for, without starting the game at the end.
        post(MSG_SHOW_MAIN, 1, 0)
        done = wait_installed(game_folder, version, process)
        start = gate_request_time(access_log, since)
        if done is None or start is None:
            raise RuntimeError("the launcher with its window did not install the game")
        return done - start
    finally:
        if process.poll() is None:
            post(WM_CLOSE)
        end_cleanly(process, "launcher.exe with its window", 30)
