#!/usr/bin/env python3
"""The README's demo: a local update service on Debian's nginx, and launcher.exe under Wine played
through its window as a player would: the game button installs version 1 of the demo game (through
the install page's folder form when it is there), a click updates it to version 2 and starts the
stand-in game, and, while the game runs, the launcher offers version 3 (announced ahead of its
release) for pre-download; the player accepts the offer in the pre-download panel and its
confirmation form, and version 3 downloads beside the running game.

Run by scripts/demo.sh inside a Wine prefix (WINEPREFIX set, an X display present):

    run_demo.py --build BUILD --work FOLDER [--shots FOLDER] [--cache FOLDER]

Clicks are real X events (xdotool) at the controls' places in the skin; a screenshot of each
stage goes into the shots folder. Where a piece of the window is missing, the stage falls back
to the window message the game button would cause (2026) and says so. Prints what happened and
verifies the game folder against the published version map; exit code 0 only when every file
matches.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
import demo_report  # noqa: E402
import demo_screen  # noqa: E402
import skin_places  # noqa: E402
from demo_player import MAIN_SKIN, Player, images_folder, say, wait_until  # noqa: E402
from nginx_service import NginxService, read_access_log, read_events_log  # noqa: E402

LAUNCHER_MARK = "_ZUL_LAUNCHER_JAPAN"
GAME_MARK = "_ZUL_GAME_JAPAN"
MSG_SHOW_MAIN = 2026
MSG_GAME_ASK_PHASE = 2526
WM_CLOSE = 16
# Each game transfer is held to these rates (MiB/s), so the progress stays on screen for a while.
GAME_RATE_MIB = 6
AHEAD_RATE_MIB = 2

SETUP_PAGE = {"tab_assets": "main/tab_asset_setup.xml"}
OFFER_PAGE = {"tab_predlc": "main/tab_predlc_before.xml"}
PRE_DOWNLOAD_PAGE = {"tab_predlc": "main/tab_predlc_download.xml"}
SETUP_FORM = ("SetupPathForm", "setup/skin.xml")
PRE_DOWNLOAD_FORM = ("PreDlcForm", "predlc/skin.xml")
SETTINGS = ("SettingForm", "setting/skin.xml")
# The settings window's tab headers and its three pages one below the other.
SETTINGS_PAGES = {"setting_btns": ["setting/tab_label.xml"] * 3,
                  "setting_pages": [f"setting/tab_page{i}.xml" for i in range(3)]}
# Three wheel notches of 120 pixels bring the download speed limit into the page list's view.
SETTINGS_WHEEL_NOTCHES = 3
SETTINGS_SCROLLED = 360
DEMO_SPEED_LIMIT = "2048"


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_for(condition, timeout, what):
    if not wait_until(condition, timeout, 0.1):
        raise TimeoutError(f"timed out after {timeout} s waiting for {what}")


# The launcher's languages by their index in its settings.
LANGUAGES = ("en", "zh_CN", "ja", "ko", "zh_TW", "vi", "fr", "id", "it", "es", "tr", "th", "pt_BR", "ar", "ru", "de",
             "pl", "ms")


class Launcher:
    """A demo launcher folder with launcher.exe, its map and its gate configuration."""

    def __init__(self, folder, build):
        self.folder = folder
        self.build = build
        self.process = None
        self.opened_urls = os.path.join(folder, "opened_urls.txt")
        os.makedirs(os.path.join(folder, "save"), exist_ok=True)
        for name in ("launcher.exe", "window_message.exe"):
            with open(os.path.join(build, "bin", name), "rb") as source:
                demo_publisher.make_patch.write_file(os.path.join(folder, name), source.read())
        # The stand-in browser engine as the launcher's `cef` folder, there before the launcher's
        # map is made, so that the map lists it.
        engine = os.path.join(build, "cef")
        if os.path.isdir(engine):
            shutil.copytree(engine, os.path.join(folder, "cef"), dirs_exist_ok=True)

    def record_browser(self, record):
        """Web addresses the launcher opens go to a file instead of a browser: Wine hands them to
        the programs its WineBrowser key lists, here a shell command that appends each."""
        command = f'/bin/sh -c "printf \'%s\\n\' \\"$0\\" >> \'{record}\'"'
        self.wine("reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/d", command, "/f",
                  check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wine(self, *args, **kwargs):
        return subprocess.run(["wine", *args], cwd=self.folder, **kwargs)

    def make_version_map(self):
        """launcher_version_map.txt by the launcher's own tool mode: the service publishes it as
        the remote launcher map, so the launcher pass finds itself up to date."""
        self.wine("launcher.exe", "make_version", "1.0.0", check=True)
        return os.path.join(self.folder, "launcher_version_map.txt")

    def configure(self, base_url, game_folder, language):
        # UpdateInterval 1 (minute): the pre-download check is due every two minutes of the
        # machine's up-time, so the demo sees the offer soon after the game starts. RefreshInterval
        # 1: the content (the web view's page) is refreshed once the game is ready, not after 8 h
        # of up-time.
        with open(os.path.join(self.folder, "save", "setting.json"), "w") as f:
            json.dump({"GateURLs": [base_url + "gate/"], "TrackURL": base_url + "track",
                       "AttributionURL": base_url + "v1/adjust", "IpEchoURL": base_url + "ip",
                       "UpdateInterval": 1, "RefreshInterval": 1}, f, indent="\t")
        with open(os.path.join(self.folder, "save", "EnvConfig.json"), "w") as f:
            json.dump({"gamePath": wine_path(game_folder), "languageType": LANGUAGES.index(language)}, f,
                      indent="\t")

    def start(self):
        self.process = subprocess.Popen(["wine", "launcher.exe"], cwd=self.folder)

    def saved_setting(self, name):
        """A value of the saved settings (save/EnvConfig.json); None when it cannot be read."""
        try:
            with open(os.path.join(self.folder, "save", "EnvConfig.json"), encoding="utf-8") as f:
                return json.load(f).get(name)
        except (OSError, ValueError):
            return None

    def start_again(self):
        """A second start, as a player double-clicks the launcher once more: it finds the first
        launcher, brings its window back and ends."""
        self.wine("launcher.exe", timeout=60)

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
        rates = {"/game/": f"{GAME_RATE_MIB}m", f"/game/{demo_publisher.VERSION_AHEAD}/": f"{AHEAD_RATE_MIB}m"}
        self.nginx = NginxService(os.path.join(work, "nginx"), self.root, rates)
        self.cache = cache

    def requests(self):
        return read_access_log(self.nginx.access_log())

    def requested(self, prefix, since=0, exclude=()):
        return any(uri.startswith(prefix) and not uri.endswith(exclude)
                   for _, _, _, uri, _, _ in self.requests()[since:])

    def game_pass_started(self, version, since):
        return lambda: self.requested(f"/game/{version}/", since)

    def files_requested(self, version, since):
        """A file of the version (not its map or patch list) was fetched since the mark."""
        return lambda: self.requested(f"/game/{version}/", since, ("version_map.txt", "patch_list.txt"))


def ask_for_game_pass(launcher, service, start_game, version):
    """The fallback for a missing game button: posts 2026 until the launcher takes it. A request
    made while a pass still runs is ignored, so the sign of a taken one is the game pass reaching
    this version's download hosts."""
    since = len(service.requests())
    for _ in range(60):
        if not launcher.post(LAUNCHER_MARK, MSG_SHOW_MAIN, 1, 1 if start_game else 0):
            raise RuntimeError("the launcher's main window did not appear")
        if wait_until(service.game_pass_started(version, since), 3):
            return
    raise TimeoutError("the launcher never started the game pass")


def game_phase(launcher, game_folder, phase):
    """Asks the launcher for the pre-download phase on the game's behalf (the stand-in game asks
    only once, at its start) and tells whether the launcher answered this phase."""
    launcher.post(LAUNCHER_MARK, MSG_GAME_ASK_PHASE)
    try:
        with open(os.path.join(game_folder, "protocol.txt")) as f:
            return f"2527 0 {phase}" in f.read()
    except OSError:
        return False


def click_and_see(player, window, window_file, control, effect, pages=None, timeout=15):
    """Clicks the control and waits for the effect; False when the control or the effect is not
    there."""
    if window is None or not player.click(window, window_file, control, pages):
        return False
    player.park_pointer()
    return wait_until(effect, timeout)


def answer_form(player, form, accept_control, effect):
    """Accepts a dialog: its accept button, else Enter in it (both as a player would)."""
    title, skin_file = form
    dialog = player.dialog(title, 10)
    if dialog is None:
        return False
    player.shot(title)
    accepted = click_and_see(player, dialog, skin_file, accept_control, effect)
    if not accepted and player.dialog(title) is not None:
        player.screen.key(dialog, "Return")
        accepted = wait_until(effect, 15)
    if accepted and not wait_until(lambda: player.dialog(title) is None, 5):
        say(f"the {title} window is still on the screen after its answer")
    return accepted


class Demo:
    def __init__(self, player, launcher, service, game_folder):
        self.player = player
        self.launcher = launcher
        self.service = service
        self.game_folder = game_folder
        self.marks = {}

    def mark(self, name):
        self.marks[name] = (len(self.service.requests()), time.monotonic())

    def since(self):
        return len(self.service.requests())

    def show_main_window(self, stage):
        """The main window on screen: a hidden one is brought back by starting the launcher again."""
        if self.player.main_window() is not None:
            return self.player.main_window()
        say("the launcher's window is hidden; starting launcher.exe again brings it back")
        self.launcher.start_again()
        window = self.player.main_window(10)
        if window is None:
            self.player.used_fallback(stage, "no launcher window came back")
        return window

    def start(self):
        self.mark("start")
        self.launcher.start()
        window = self.player.main_window(60)
        if window is None:
            self.player.used_fallback("start", "no window titled Launcher on the screen")
        # The launcher pass settles once the launcher's own map has been compared.
        wait_until(lambda: self.service.requested("/launcher/"), 60)
        time.sleep(3)
        self.player.shot("launcher-started")
        # The settings button's tooltip: the common controls load at the first one.
        if self.player.hover(window, MAIN_SKIN, "btn_settings"):
            time.sleep(2)
            self.player.shot("settings-tooltip")
            self.player.park_pointer()

    def community_link(self):
        """The link bar: the community button opens its address (recorded in place of a
        browser)."""
        stage = "community link"
        record = self.launcher.opened_urls
        if not self.player.click_link(self.player.main_window(), "Forum_community"):
            self.player.used_fallback(stage, "no link bar button for the community")
            return
        if wait_until(lambda: os.path.exists(record) and os.path.getsize(record) > 0, 15):
            with open(record) as f:
                say(f"the community link opened {f.read().strip()} (recorded in place of a browser)")
            self.player.used_window(f"{stage} through the link bar")
        else:
            self.player.used_fallback(stage, "the community button opened no address")
        self.player.park_pointer()

    def web_view(self):
        """The activity page, served by nginx, in the web view's place of the main window: the
        launcher loads it once the game is ready (and the gate has named the page)."""
        stage = "web view showing the activity page"
        window = self.player.main_window()
        place = skin_places.place_of(self.player.skin, MAIN_SKIN, "webview")
        if window is None or place is None:
            self.player.used_fallback(stage, "no main window or no web view in the skin")
            return
        requested = lambda: self.service.requested("/" + demo_publisher.ACTIVITY_PAGE)
        if not wait_until(requested, 60):
            self.player.used_fallback(stage, "the launcher asked for no activity page")
            return
        left, top = window.content(*self.player.main_size)
        area = (left + place[0], top + place[1], place[2], place[3])

        def page_share():
            image = self.player.screen.grab()
            if image is None:
                return 0.0
            image = image.crop(*area)
            # The view is blended at an alpha of 254 over the window: near the colour, not on it.
            colour = demo_publisher.ACTIVITY_COLOUR
            pixels = [row[x:x + 3] for row in image.rows for x in range(0, len(row), 3)]
            near = sum(1 for pixel in pixels if all(abs(a - b) <= 8 for a, b in zip(pixel, colour)))
            return near / max(1, len(pixels))

        if wait_until(lambda: page_share() > 0.3, 30, 1.0):
            self.player.used_window(stage)
        else:
            self.player.used_fallback(stage, "the web view's place does not show the page's colour")
        self.player.shot("web-view")

    def install(self):
        """Version 1: the install page's folder form, else the game button, else message 2026."""
        stage = "install of version 1_0_0"
        since = self.since()
        started = self.service.game_pass_started("1_0_0", since)
        window = self.player.main_window()
        how = None
        if click_and_see(self.player, window, MAIN_SKIN, "btn_set_path", lambda: self.player.dialog(SETUP_FORM[0]),
                         SETUP_PAGE, 10):
            if answer_form(self.player, SETUP_FORM, "btn_ok", started):
                how = "the install page's folder form (INSTALL)"
        if how is None and click_and_see(self.player, self.player.main_window(), MAIN_SKIN, "btn_game", started):
            how = "the game button (DOWNLOAD; the game starts at the end)"
        if how is None:
            self.player.used_fallback(stage, "no install page, folder form or game button that starts the pass; "
                                             "message 2026 asked for the pass")
            ask_for_game_pass(self.launcher, self.service, False, "1_0_0")
        else:
            self.player.used_window(f"{stage} through {how}")
        if wait_until(self.service.files_requested("1_0_0", since), 60):
            time.sleep(2)
            self.player.shot("installing-version-1")
        wait_for(lambda: demo_report.installed_version(self.game_folder) == "1_0_0", 600, "version 1_0_0 installed")
        say("version 1_0_0 installed")
        time.sleep(2)
        self.player.shot("version-1-installed")
        if os.path.exists(os.path.join(self.game_folder, "command_line.txt")):
            say("the game started after the install; the player quits it before the update")
            self.launcher.post(GAME_MARK, WM_CLOSE, wait_ms=0)
            wait_until(lambda: demo_screen.find_window("TOLV") is None, 10)
            os.remove(os.path.join(self.game_folder, "command_line.txt"))

    def update_and_play(self):
        stage = "update to version 1_0_1 and game start"
        demo_publisher.switch_gate(self.service.root, "1_0_1")
        demo_publisher.announce_ahead(self.service.root, self.service.nginx.base_url())
        say(f"service moves to version 1_0_1 and announces {demo_publisher.VERSION_AHEAD} ahead")
        self.mark("update")
        since = self.since()
        window = self.show_main_window(stage)
        if click_and_see(self.player, window, MAIN_SKIN, "btn_game", self.service.game_pass_started("1_0_1", since)):
            self.player.used_window(f"{stage} through the game button")
        else:
            self.player.used_fallback(stage, "the game button started no pass; message 2026 asked for one")
            ask_for_game_pass(self.launcher, self.service, True, "1_0_1")
        if wait_until(self.service.files_requested("1_0_1", since), 60):
            time.sleep(1)
            self.player.shot("updating-to-version-2")
        command_line = os.path.join(self.game_folder, "command_line.txt")
        wait_for(lambda: os.path.exists(command_line), 600, "the game to start")
        say("the stand-in game started")
        time.sleep(2)
        self.player.shot("game-started", whole_screen=True)

    def pre_download(self):
        stage = f"pre-download of {demo_publisher.VERSION_AHEAD}"
        ahead = f"/game/{demo_publisher.VERSION_AHEAD}/"
        say("waiting for the pre-download check (due every two minutes of up-time with UpdateInterval 1)")
        if not wait_until(lambda: self.service.requested(ahead + "patchs/", self.marks["update"][0]), 200):
            self.player.used_fallback(stage, "no pre-download check came")
            return
        wait_until(lambda: game_phase(self.launcher, self.game_folder, 1), 30)
        say(f"version {demo_publisher.VERSION_AHEAD} is offered for pre-download (the game hears phase 1)")
        window = self.show_main_window(stage)
        time.sleep(1)
        self.player.shot("pre-download-offer")
        since = self.since()
        fetched = self.service.files_requested(demo_publisher.VERSION_AHEAD, since)
        form_open = lambda: self.player.dialog(PRE_DOWNLOAD_FORM[0]) is not None  # noqa: E731
        if not click_and_see(self.player, window, MAIN_SKIN, "btn_download_ctrl", form_open, OFFER_PAGE, 10):
            self.player.used_fallback(stage, "no pre-download offer button or confirmation form in the window; "
                                             "nothing else can ask for a pre-download, so it is left offered")
            return
        if not answer_form(self.player, PRE_DOWNLOAD_FORM, "btn_confirm", fetched):
            self.player.used_fallback(stage, "confirming the form started no pre-download")
            return
        self.player.used_window(f"{stage} through the pre-download panel and its confirmation form")
        time.sleep(2)
        self.player.shot("pre-download-running")
        # Resting the pointer on the panel shows the pre-download's popup with its sizes and speed.
        if self.player.hover(self.player.main_window(), MAIN_SKIN, "box_hint", PRE_DOWNLOAD_PAGE):
            if wait_until(lambda: self.player.dialog("PreDlcPopupForm"), 3):
                time.sleep(1)
                self.player.shot("pre-download-popup")
            else:
                shown = [demo_screen.xdotool("getwindowname", x, check=False).strip() for x in demo_screen.visible_windows(None)]
                say(f"no pre-download popup showed over the panel (windows on screen: {shown})")
            self.player.park_pointer()
        if wait_until(lambda: game_phase(self.launcher, self.game_folder, 4), 300, 1):
            say(f"version {demo_publisher.VERSION_AHEAD} is pre-downloaded (the game hears phase 4)")
        else:
            say("the pre-download did not report completion within 5 minutes")
        time.sleep(1)
        self.player.shot("pre-download-complete")


    def settings(self):
        """The gear opens the settings window; the download speed limit is switched on, set and
        confirmed, and the launcher saves it."""
        stage = "speed limit in the settings window"
        window = self.show_main_window(stage)
        title, skin_file = SETTINGS
        if not click_and_see(self.player, window, MAIN_SKIN, "btn_settings", lambda: self.player.dialog(title), None, 10):
            self.player.used_fallback(stage, "the gear opened no settings window; the limit is left as it is")
            return
        dialog = self.player.dialog(title)
        # Each place below is read once the window stands still: faded in, scrolled to its end,
        # the speed field enabled by the option.
        self.player.wait_still(dialog, skin_file)
        self.player.dialog_shot("settings-window", dialog, skin_file)
        pages = self.player.point(dialog, skin_file, "setting_pages")
        self.player.screen.wheel_down(*pages, SETTINGS_WHEEL_NOTCHES)
        self.player.wait_still(dialog, skin_file)
        self.player.click(dialog, skin_file, "option_limit_speed", SETTINGS_PAGES, SETTINGS_SCROLLED)
        self.player.wait_still(dialog, skin_file)
        self.player.click(dialog, skin_file, "text_speed", SETTINGS_PAGES, SETTINGS_SCROLLED)
        self.player.screen.key(dialog, "ctrl+a")
        self.player.screen.type_text(dialog, DEMO_SPEED_LIMIT)
        self.player.screen.key(dialog, "Return")
        self.player.park_pointer()
        time.sleep(1)
        self.player.dialog_shot("settings-speed-limit", dialog, skin_file)
        saved = lambda: self.launcher.saved_setting("downloadSpeed") == int(DEMO_SPEED_LIMIT)  # noqa: E731
        if click_and_see(self.player, dialog, skin_file, "btn_confirm", saved) and self.launcher.saved_setting("downloadLimit"):
            self.player.used_window(f"{stage} (download limit {DEMO_SPEED_LIMIT} KB/s, confirmed and saved)")
        else:
            self.player.used_fallback(stage, "the confirmed limit did not reach the saved settings")


def run(args):
    work = os.path.abspath(args.work)
    game_folder = os.path.join(work, "game")
    started = time.monotonic()
    say("generating the demo game (cached in %s)" % args.cache)
    versions_folder = demo_game.ensure_versions(args.cache, 1.0)
    service = Service(work, args.cache)
    launcher = Launcher(os.path.join(work, "launcher"), args.build)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = skin_places.Skin(os.path.join(root, "resources", "themes", "default"), images_folder(args.build))
    player = Player(demo_screen.Screen(args.shots), skin)
    say(f"screenshots go to {args.shots}")
    demo = Demo(player, launcher, service, game_folder)
    try:
        port = service.nginx.start()
        say(f"nginx serves {service.root} on 127.0.0.1:{port} (game files at {GAME_RATE_MIB} MiB/s per transfer, "
             f"those of {demo_publisher.VERSION_AHEAD} at {AHEAD_RATE_MIB} MiB/s)")
        launcher_map = launcher.make_version_map()
        demo_publisher.publish(service.root, versions_folder, os.path.join(args.build, "bin", "stand_in_game.exe"),
                               launcher_map, service.nginx.base_url())
        launcher.configure(service.nginx.base_url(), game_folder, args.language)
        launcher.record_browser(launcher.opened_urls)
        say("service publishes version 1_0_0; starting launcher.exe")
        demo.start()
        demo.community_link()
        demo.install()
        demo.web_view()
        demo.update_and_play()
        demo.pre_download()
        demo.settings()
        demo.mark("end")
    finally:
        launcher.stop()
        service.nginx.stop()
    say("launcher and nginx stopped")
    print()
    demo_report.print_phases(service.requests(), demo.marks)
    demo_report.print_game_hand_over(game_folder)
    demo_report.print_usage_events(read_events_log(service.nginx.events_log()))
    mismatches = demo_report.verify_folder(game_folder, os.path.join(service.root, "game", "1_0_1", "version_map.txt"))
    player.summary()
    say(f"screenshots: {args.shots}")
    say(f"total time {time.monotonic() - started:.1f} s")
    return 0 if mismatches == 0 else 1


def main():
    # A terminated demo still stops its launcher and nginx (the finally blocks run).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--language", default="en", choices=LANGUAGES, help="the launcher's language")
    parser.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                                                        "launcher-demo"))
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
