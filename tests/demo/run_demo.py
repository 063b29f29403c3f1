#!/usr/bin/env python3
"""The README's demo: a local update service on Debian's nginx, and launcher.exe under Wine
installing version 1 of the demo game, then patching it to version 2 and starting it, while the
service announces version 3 ahead of its release and the resting launcher offers it for
pre-download.

Run by scripts/demo.sh inside a Wine prefix (WINEPREFIX set, an X display present):

    run_demo.py --build BUILD --work FOLDER [--cache FOLDER]

The launcher shows its main window; this script plays the player: it asks the launcher for a game
pass by message 2026 (what the game button and the game itself do), watches the service's log
and the game folder, and closes the game and the launcher at the end. At each stage it saves a
screenshot of the display into the build folder (demo_screens/). Prints what happened and
verifies the game folder against the published version map; exit code 0 only when every file
matches.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
import demo_report  # noqa: E402
import screenshot  # noqa: E402
from nginx_service import NginxService, read_access_log, read_events_log  # noqa: E402

LAUNCHER_MARK = "_ZUL_LAUNCHER_JAPAN"
GAME_MARK = "_ZUL_GAME_JAPAN"
MSG_SHOW_MAIN = 2026
MSG_GAME_ASK_PHASE = 2526
PRE_DOWNLOAD_OFFERED = "2527 0 1"
WM_CLOSE = 16


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def step(text):
    print(f"[demo] {text}", flush=True)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise TimeoutError(f"timed out after {timeout} s waiting for {what}")


class Launcher:
    """A demo launcher folder with launcher.exe, its map and its gate configuration."""

    def __init__(self, folder, build):
        self.folder = folder
        self.build = build
        self.process = None
        os.makedirs(os.path.join(folder, "save"), exist_ok=True)
        for name in ("launcher.exe", "window_message.exe"):
            with open(os.path.join(build, "bin", name), "rb") as source:
                demo_publisher.make_patch.write_file(os.path.join(folder, name), source.read())

    def wine(self, *args, **kwargs):
        return subprocess.run(["wine", *args], cwd=self.folder, **kwargs)

    def make_version_map(self):
        """launcher_version_map.txt by the launcher's own tool mode: the service publishes it as
        the remote launcher map, so the launcher pass finds itself up to date."""
        self.wine("launcher.exe", "make_version", "1.0.0", check=True)
        return os.path.join(self.folder, "launcher_version_map.txt")

    def configure(self, base_url, game_folder):
        with open(os.path.join(self.folder, "save", "setting.json"), "w") as f:
            json.dump({"GateURLs": [base_url + "gate/"], "TrackURL": base_url + "track",
                       "AttributionURL": base_url + "v1/adjust", "IpEchoURL": base_url + "ip"}, f, indent="\t")
        with open(os.path.join(self.folder, "save", "EnvConfig.json"), "w") as f:
            json.dump({"gamePath": wine_path(game_folder)}, f, indent="\t")

    def start(self):
        self.process = subprocess.Popen(["wine", "launcher.exe"], cwd=self.folder)

    def post(self, mark, message, wparam=0, lparam=0, wait_ms=30000):
        result = self.wine("window_message.exe", mark, str(message), str(wparam), str(lparam), str(wait_ms))
        return result.returncode == 0

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.post(GAME_MARK, WM_CLOSE, wait_ms=0)
        self.post(LAUNCHER_MARK, WM_CLOSE, wait_ms=0)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Service:
    def __init__(self, work, cache):
        self.root = os.path.join(work, "service")
        os.makedirs(self.root, exist_ok=True)
        self.nginx = NginxService(os.path.join(work, "nginx"), self.root)
        self.cache = cache

    def requests(self):
        return read_access_log(self.nginx.access_log())

    def requested(self, prefix, since=0):
        return any(uri.startswith(prefix) for _, _, _, uri, _, _ in self.requests()[since:])


def ask_for_game_pass(launcher, service, start_game, version):
    """Posts 2026 until the launcher takes it: a request made while a pass still runs is ignored,
    so the sign of a taken one is the game pass reaching this version's download hosts."""
    since = len(service.requests())
    for _ in range(60):
        if not launcher.post(LAUNCHER_MARK, MSG_SHOW_MAIN, 1, 1 if start_game else 0):
            raise RuntimeError("the launcher's main window did not appear")
        try:
            wait_for(lambda: service.requested(f"/game/{version}/", since), 3, "the game pass")
            return
        except TimeoutError:
            continue
    raise TimeoutError("the launcher never started the game pass")


def wait_for_pre_download_offer(launcher, service, game_folder, since):
    """The resting launcher checks for a pre-download once its period (31 min of the machine's
    up-time) has passed: it reads the announced version's map and patch list, and the panel then
    offers it. Asked for the phase on the game's behalf, the launcher tells the game 1 (offered)."""
    ahead = f"/game/{demo_publisher.VERSION_AHEAD}/"
    try:
        wait_for(lambda: service.requested(ahead + "patchs/", since), 120, "the pre-download check")
    except TimeoutError:
        step("no pre-download check yet: it is due once the machine has been up for 31 minutes")
        return False
    protocol = os.path.join(game_folder, "protocol.txt")

    def offered():
        launcher.post(LAUNCHER_MARK, MSG_GAME_ASK_PHASE)
        try:
            with open(protocol) as f:
                return PRE_DOWNLOAD_OFFERED in f.read()
        except OSError:
            return False
    wait_for(offered, 60, "the pre-download offer")
    step(f"version {demo_publisher.VERSION_AHEAD} is offered for pre-download (the game hears phase 1)")
    return True


class Screens:
    """Numbered screenshots of the display, one per stage, in the build folder."""

    def __init__(self, build):
        self.folder = os.path.join(build, "demo_screens")
        os.makedirs(self.folder, exist_ok=True)
        self.count = 0

    def take(self, stage):
        self.count += 1
        path = os.path.join(self.folder, "%02d_%s.png" % (self.count, stage))
        if screenshot.save_screen(path):
            step(f"screenshot {path}")


def installed_version(game_folder):
    try:
        with open(os.path.join(game_folder, "version_map.txt")) as f:
            return json.load(f).get("version")
    except (OSError, ValueError):
        return None


def run(args):
    work = os.path.abspath(args.work)
    game_folder = os.path.join(work, "game")
    started = time.monotonic()
    step("generating the demo game (cached in %s)" % args.cache)
    versions_folder = demo_game.ensure_versions(args.cache, 1.0)
    service = Service(work, args.cache)
    launcher = Launcher(os.path.join(work, "launcher"), args.build)
    marks = {}
    screens = Screens(args.build)
    try:
        port = service.nginx.start()
        step(f"nginx serves {service.root} on 127.0.0.1:{port}")
        launcher_map = launcher.make_version_map()
        demo_publisher.publish(service.root, versions_folder, os.path.join(args.build, "bin", "stand_in_game.exe"),
                               launcher_map, service.nginx.base_url())
        launcher.configure(service.nginx.base_url(), game_folder)
        step("service publishes version 1_0_0; starting launcher.exe")
        marks["start"] = (len(service.requests()), time.monotonic())
        launcher.start()
        ask_for_game_pass(launcher, service, False, "1_0_0")
        screens.take("installing")
        wait_for(lambda: installed_version(game_folder) == "1_0_0", 600, "version 1_0_0 installed")
        step("version 1_0_0 installed")
        screens.take("installed")
        demo_publisher.switch_gate(service.root, "1_0_1")
        demo_publisher.announce_ahead(service.root, service.nginx.base_url())
        step(f"service moves to version 1_0_1 and announces {demo_publisher.VERSION_AHEAD} ahead; "
             "asking for a game pass that starts the game")
        marks["update"] = (len(service.requests()), time.monotonic())
        ask_for_game_pass(launcher, service, True, "1_0_1")
        screens.take("updating")
        command_line = os.path.join(game_folder, "command_line.txt")
        wait_for(lambda: os.path.exists(command_line), 600, "the game to start")
        step("the stand-in game started")
        screens.take("game_started")
        if wait_for_pre_download_offer(launcher, service, game_folder, marks["update"][0]):
            launcher.post(LAUNCHER_MARK, MSG_SHOW_MAIN)
            screens.take("pre_download_offered")
        marks["end"] = (len(service.requests()), time.monotonic())
    finally:
        launcher.stop()
        service.nginx.stop()
    step("launcher and nginx stopped")
    print()
    demo_report.print_phases(service.requests(), marks)
    demo_report.print_game_hand_over(game_folder)
    demo_report.print_usage_events(read_events_log(service.nginx.events_log()))
    mismatches = demo_report.verify_folder(game_folder, os.path.join(service.root, "game", "1_0_1", "version_map.txt"))
    step(f"total time {time.monotonic() - started:.1f} s")
    return 0 if mismatches == 0 else 1


def main():
    # A terminated demo still stops its launcher and nginx (the finally blocks run).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                                                        "launcher-demo"))
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
