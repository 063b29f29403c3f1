"""Launcher folders for the benches that measure the launcher while it downloads (bench/exit,
bench/startup): the demo game published on Debian's nginx on 127.0.0.1, each game transfer held
to a rate so that the download still runs when the bench measures, and the stand-in browser
engine beside the launcher, so that the web view shows the demo's activity page as a player's
launcher shows the publisher's.

The launcher's own limit cannot hold a transfer back: on loopback libcurl takes whole files in
its first reads (it keeps a cap only on average), so the game would be installed before the
measure; nginx's per-transfer rate can.

Shared by the bench drivers (bench/<name>/run.py), which add this folder to sys.path. Needs a
Wine prefix and an X display (the drivers' run.sh set both up).
"""
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "demo"))
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
from demo_player import wait_until  # noqa: E402
from nginx_service import NginxService, read_access_log  # noqa: E402

LAUNCHER_MARK = "_ZUL_LAUNCHER_JAPAN"
MSG_SHOW_MAIN = 2026
CLOSED = "http://127.0.0.1:9/"  # nothing listens: every update service fails at once
ACTIVITY_URI = "/" + demo_publisher.ACTIVITY_PAGE


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def launcher_folder(build, folder, setting, env_config, engine=True):
    """launcher.exe and window_message.exe in a folder of their own with these settings; with
    engine, the build's stand-in browser engine as its `cef` folder."""
    os.makedirs(os.path.join(folder, "save"), exist_ok=True)
    for name in ("launcher.exe", "window_message.exe"):
        shutil.copy(os.path.join(build, "bin", name), folder)
    if engine:
        shutil.copytree(os.path.join(build, "cef"), os.path.join(folder, "cef"), dirs_exist_ok=True)
    with open(os.path.join(folder, "save", "setting.json"), "w") as f:
        json.dump(setting, f)
    with open(os.path.join(folder, "save", "EnvConfig.json"), "w") as f:
        json.dump(env_config, f)
    return folder


def idle_setting():
    """Update services on a closed port: the first pass fails at once and its error box opens."""
    return {"GateURLs": [CLOSED], "DlcURLs": [CLOSED], "TrackURL": CLOSED + "track",
            "AttributionURL": CLOSED + "adjust", "IpEchoURL": CLOSED + "ip"}


class ThrottledDownload:
    """The demo service on nginx, each game transfer held to `rate` (nginx's notation)."""

    def __init__(self, build, work, rate):
        self.build = build
        self.work = work
        self.rate = rate
        self.nginx = None

    def start(self):
        cache = os.environ.get("LAUNCHER_BENCH_CACHE", os.path.expanduser("~/.cache/launcher-bench"))
        versions = demo_game.ensure_versions(cache, 0.25, versions=1)
        service_root = os.path.join(self.work, "service")
        self.nginx = NginxService(os.path.join(self.work, "nginx"), service_root, rates={"/game/": self.rate})
        self.nginx.start()
        # The launcher's own map, published as the remote one: the launcher pass finds the
        # launcher up to date and goes on to the game.
        first = self.folder("map-maker")
        subprocess.run(["wine", "launcher.exe", "make_version", "1.0.0"], cwd=first, check=True,
                       stdout=subprocess.DEVNULL)
        demo_publisher.publish(service_root, versions, os.path.join(self.build, "bin", "stand_in_game.exe"),
                               os.path.join(first, "launcher_version_map.txt"), self.nginx.base_url(), versions=1)

    def stop(self):
        if self.nginx:
            self.nginx.stop()

    def folder(self, name):
        """A launcher folder of its own, with a game folder of its own: each starts the download
        afresh."""
        base = self.nginx.base_url()
        return launcher_folder(
            self.build, os.path.join(self.work, name),
            {"GateURLs": [base + "gate/"], "TrackURL": base + "track", "AttributionURL": base + "v1/adjust",
             "IpEchoURL": base + "ip"},
            {"languageType": 0, "gamePath": wine_path(self.game_folder(name)), "closeToHide": False})

    def game_folder(self, name):
        return os.path.join(self.work, name + "-game")

    def installed(self, name):
        """The game was installed in the folder's game folder (its version map written)."""
        return os.path.exists(os.path.join(self.game_folder(name), "version_map.txt"))

    def requests_since(self, since):
        return read_access_log(self.nginx.access_log())[since:]

    def mark(self):
        return len(read_access_log(self.nginx.access_log()))

    def begin(self, folder, since, timeout=120):
        """Asks the launcher of the folder (started meanwhile) for the game, as its game button
        does, until game files are being fetched and the web view has fetched its page.

        Output of the helper goes nowhere: a pipe would be held open by Wine's desktop, started
        by whichever program first shows a window, until the launcher ends."""
        def fetched(test):
            return any(test(entry[3]) for entry in self.requests_since(since))

        def downloading():
            subprocess.run(["wine", "window_message.exe", LAUNCHER_MARK, str(MSG_SHOW_MAIN), "1", "0", "30000"],
                           cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return fetched(lambda uri: "/game/" in uri and not uri.endswith(".txt"))

        if not wait_until(downloading, timeout, 0.1):
            raise TimeoutError("the launcher in %s started no download within %d s" % (folder, timeout))
        if not wait_until(lambda: fetched(lambda uri: uri.startswith(ACTIVITY_URI)), timeout, 0.1):
            raise TimeoutError("the web view of the launcher in %s fetched no page within %d s; it asked for: %s" % (
                folder, timeout, " ".join(entry[3] for entry in self.requests_since(since))))
