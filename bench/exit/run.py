#!/usr/bin/env python3
"""Exit time of launcher.exe against a bare window, measured in one run (see run.sh).

Each round times, with bench_exit.exe, the span from the exit choice (WM_COMMAND 2028, what the
tray menu's "Exit" item sends) to the end of the process, for:
  reference  a bare layered window of the main window's size, ending on that choice;
  idle       the launcher at rest, its update services a closed loopback port (its first pass
             fails at once and its error box is open);
  download   the launcher downloading the demo game from Debian's nginx on 127.0.0.1, held at
             about 200 KB/s per transfer by nginx so that the transfers still run at the exit.
             The launcher's own limit cannot hold it: on loopback libcurl takes whole files in
             its first reads (it keeps a cap only on average), so the game would be installed
             before the exit choice and the round would measure a launcher at rest;
  picker     the launcher with the shell's folder picker open, reached as a player does: a click
             on the install page's folder button opens the install-path form, a click on its
             change button opens the picker (real X clicks at the controls' places in the skin).
Prints the median of each and the launcher's medians against the reference (target: every
launcher exit under 2 s).

Usage: run.py BUILD_DIR RUNS   (inside a Wine prefix with an X display; run.sh sets both up)
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "demo"))
sys.dont_write_bytecode = True
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
from nginx_service import NginxService, read_access_log  # noqa: E402
import demo_screen  # noqa: E402
import skin_places  # noqa: E402
from demo_player import MAIN_SKIN, Player, images_folder, wait_until  # noqa: E402
from run_demo import SETUP_FORM, SETUP_PAGE, wait_for, wine_path  # noqa: E402

LAUNCHER_MARK = "_ZUL_LAUNCHER_JAPAN"
REFERENCE_MARK = "ExitBenchReference"
MSG_SHOW_MAIN = 2026
SETTLE_MS = 2000  # the window is up; start-up work behind it gets this long to settle
CLOSED = "http://127.0.0.1:9/"
DOWNLOAD_RATE = "200k"  # per transfer: the demo game's big files take minutes


class Bench:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.tool = os.path.join(build, "bin", "bench_exit.exe")

    def measure_exit(self, mark, settle_ms, cwd=None, picker=False):
        """Runs bench_exit.exe exit against the marked window (once its process shows a dialog
        window, with picker): milliseconds to the process end."""
        command = ["wine", self.tool, "exit", mark, str(settle_ms)] + (["picker"] if picker else [])
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("exit_ms "):
                return float(line.split()[1])
        raise RuntimeError("no exit measured for %s: %s %s" % (mark, result.stdout, result.stderr))

    def reference(self):
        process = subprocess.Popen(["wine", self.tool, "window"])
        ms = self.measure_exit(REFERENCE_MARK, SETTLE_MS)
        process.wait(60)
        return ms

    def launcher_folder(self, name, setting, env_config):
        folder = os.path.join(self.work, name)
        os.makedirs(os.path.join(folder, "save"), exist_ok=True)
        shutil.copy(os.path.join(self.build, "bin", "launcher.exe"), folder)
        shutil.copy(os.path.join(self.build, "bin", "window_message.exe"), folder)
        with open(os.path.join(folder, "save", "setting.json"), "w") as f:
            json.dump(setting, f)
        with open(os.path.join(folder, "save", "EnvConfig.json"), "w") as f:
            json.dump(env_config, f)
        return folder

    def launcher_exit(self, folder, before_exit=None, picker=False):
        process = subprocess.Popen(["wine", "launcher.exe"], cwd=folder)
        try:
            if before_exit:
                before_exit()
            return self.measure_exit(LAUNCHER_MARK, SETTLE_MS, cwd=folder, picker=picker)
        finally:
            try:
                process.wait(60)
            except subprocess.TimeoutExpired:
                process.kill()


def main():
    build, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    work = tempfile.mkdtemp(prefix="exit-bench-")
    bench = Bench(build, work)
    nginx = None
    try:
        idle = bench.launcher_folder("idle", {"GateURLs": [CLOSED], "DlcURLs": [CLOSED], "TrackURL": CLOSED + "track",
                                              "AttributionURL": CLOSED + "adjust", "IpEchoURL": CLOSED + "ip"},
                                     {"closeToHide": False})
        # One start off the record: fonts installed and files written, as at a player's first start.
        bench.launcher_exit(idle)

        cache = os.environ.get("LAUNCHER_BENCH_CACHE", os.path.expanduser("~/.cache/launcher-bench"))
        versions = demo_game.ensure_versions(cache, 0.25, versions=1)
        service_root = os.path.join(work, "service")
        nginx = NginxService(os.path.join(work, "nginx"), service_root, rates={"/game/": DOWNLOAD_RATE})
        nginx.start()
        base = nginx.base_url()

        def download_folder(name):
            """A launcher folder of its own, with a game folder of its own: every round starts the
            download afresh, as the first did."""
            return bench.launcher_folder(
                name, {"GateURLs": [base + "gate/"], "TrackURL": base + "track",
                       "AttributionURL": base + "v1/adjust", "IpEchoURL": base + "ip"},
                {"gamePath": wine_path(os.path.join(work, name + "-game")), "closeToHide": False})

        first = download_folder("download-0")
        subprocess.run(["wine", "launcher.exe", "make_version", "1.0.0"], cwd=first, check=True)
        demo_publisher.publish(service_root, versions, os.path.join(build, "bin", "stand_in_game.exe"),
                               os.path.join(first, "launcher_version_map.txt"), base, versions=1)

        def start_download(folder):
            since = len(read_access_log(nginx.access_log()))

            def downloading():
                subprocess.run(["wine", "window_message.exe", LAUNCHER_MARK, str(MSG_SHOW_MAIN), "1", "0", "30000"],
                               cwd=folder, capture_output=True)
                return any("/game/1_0_0/" in entry[3] and not entry[3].endswith(".txt")
                           for entry in read_access_log(nginx.access_log())[since:])
            wait_for(downloading, 120, "the game download")

        player = Player(demo_screen.Screen(os.path.join(work, "shots")),
                        skin_places.Skin(os.path.join(ROOT, "resources", "themes", "default"), images_folder(build)))

        def open_picker():
            """The install page's folder button, then the form's change button, clicked as a player
            would; the measure waits for the picker's window itself."""
            window = player.main_window(60)
            if window is None or not wait_until(lambda: player.click(window, MAIN_SKIN, "btn_set_path", SETUP_PAGE)
                                                and player.dialog(SETUP_FORM[0], 3) is not None, 60):
                raise RuntimeError("the install page's folder button opened no install-path form")
            form = player.dialog(SETUP_FORM[0])
            if not player.click(form, SETUP_FORM[1], "btn_change"):
                raise RuntimeError("the install-path form has no change button")
            player.park_pointer()

        results = {"reference": [], "idle": [], "download": [], "picker": []}
        for round_index in range(runs):
            results["reference"].append(bench.reference())
            results["idle"].append(bench.launcher_exit(idle))
            folder = first if round_index == 0 else download_folder("download-%d" % round_index)
            results["download"].append(bench.launcher_exit(folder, lambda: start_download(folder)))
            if os.path.exists(os.path.join(work, os.path.basename(folder) + "-game", "version_map.txt")):
                raise RuntimeError("the game was installed before the exit: the round measured no download")
            results["picker"].append(bench.launcher_exit(download_folder("picker-%d" % round_index), open_picker,
                                                         picker=True))
            print("round %d: reference %.0f ms, idle %.0f ms, download %.0f ms, picker %.0f ms" % (
                round_index + 1, results["reference"][-1], results["idle"][-1], results["download"][-1],
                results["picker"][-1]), flush=True)

        reference = statistics.median(results["reference"])
        print("exit choice to process end (median of %d):" % runs)
        print("  reference window  %7.0f ms" % reference)
        for name in ("idle", "download", "picker"):
            median = statistics.median(results[name])
            worst = max(results[name])
            print("  launcher %-8s %7.0f ms  (worst %.0f ms; %.1f x reference; worst / 2000 ms = %.2f, target < 1)" % (
                name, median, worst, median / reference if reference else 0, worst / 2000.0))
    finally:
        if nginx:
            nginx.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
