"""Exit time of launcher.exe against a bare window, measured in one run (see run.sh).

Each round times, with bench_exit.exe, the span from the exit choice (WM_COMMAND 2028, what the
tray menu's "Exit" item sends) to the end of the process, for:
  floor      a bare layered window of the main window's size that destroys itself on that
             choice and ends its process: the least a Windows program does to end on it;
  idle       the launcher at rest, its update services a closed loopback port (its first pass
             fails at once and its error box is open), so no browser is open at the exit;
  download   the launcher downloading the demo game from Debian's nginx on 127.0.0.1, each
             transfer held to about 200 KB/s so that the transfers still run at the exit, with
             its web view showing the demo's activity page (a browser open at the exit);
  picker     the same with the shell's folder picker open, reached as a player does: a click
             on the install page's folder button opens the install-path form, a click on its
             change button opens the picker (real X clicks at the controls' places in the skin).
Every launcher has the build's stand-in browser engine beside it, as a player's has the engine.
Prints the median of each and the launcher's medians against the floor (target: every launcher
exit under 2 s). A program that does not end by itself with exit code 0 fails the bench.

Usage: run.py BUILD_DIR RUNS   (inside a Wine prefix with an X display; run.sh sets both up)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "bench", "support"))
from measured_run import end_cleanly  # noqa: E402
from throttled_download import LAUNCHER_MARK, ThrottledDownload, idle_setting, launcher_folder  # noqa: E402
import demo_screen  # noqa: E402
import skin_places  # noqa: E402
from demo_player import MAIN_SKIN, Player, images_folder, wait_until  # noqa: E402
from run_demo import SETUP_FORM, SETUP_PAGE  # noqa: E402

REFERENCE_MARK = "ExitBenchReference"
SETTLE_MS = 2000  # the window is up; start-up work behind it gets this long to settle
DOWNLOAD_RATE = "200k"  # per transfer: the demo game's big files take minutes


class Bench:
    def __init__(self, build):
        self.tool = os.path.join(build, "bin", "bench_exit.exe")

    def measure_exit(self, mark, settle_ms, cwd=None, picker=False):
        """Runs bench_exit.exe exit against the marked window (once its process shows a dialog
        window, with picker): milliseconds to the process end."""
        command = ["wine", self.tool, "exit", mark, str(settle_ms)] + (["picker"] if picker else [])
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if result.returncode == 0 and line.startswith("exit_ms "):
                return float(line.split()[1])
        raise RuntimeError("no clean exit measured for %s (exit %d): %s %s" % (
            mark, result.returncode, result.stdout, result.stderr))

    def floor(self):
        process = subprocess.Popen(["wine", self.tool, "window"])
        try:
            return self.measure_exit(REFERENCE_MARK, SETTLE_MS)
        finally:
            end_cleanly(process, "the floor's window")

    def launcher_exit(self, folder, before_exit=None, picker=False):
        process = subprocess.Popen(["wine", "launcher.exe"], cwd=folder)
        try:
            if before_exit:
                before_exit()
            return self.measure_exit(LAUNCHER_MARK, SETTLE_MS, cwd=folder, picker=picker)
        finally:
            end_cleanly(process, "launcher.exe in %s" % folder)


def main():
    build, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    work = tempfile.mkdtemp(prefix="exit-bench-")
    bench = Bench(build)
    service = ThrottledDownload(build, work, DOWNLOAD_RATE)
    try:
        idle = launcher_folder(build, os.path.join(work, "idle"), idle_setting(),
                               {"languageType": 0, "gamePath": "", "closeToHide": False})
        # One start off the record: fonts installed and files written, as at a player's first start.
        bench.launcher_exit(idle)
        service.start()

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

        results = {"floor": [], "idle": [], "download": [], "picker": []}
        for round_index in range(runs):
            results["floor"].append(bench.floor())
            results["idle"].append(bench.launcher_exit(idle))
            name = "download-%d" % round_index
            folder = service.folder(name)
            since = service.mark()
            results["download"].append(bench.launcher_exit(folder, lambda: service.begin(folder, since)))
            if service.installed(name):
                raise RuntimeError("the game was installed before the exit: the round measured no download")
            results["picker"].append(bench.launcher_exit(service.folder("picker-%d" % round_index), open_picker,
                                                         picker=True))
            print("round %d: floor %.0f ms, idle %.0f ms, download %.0f ms, picker %.0f ms" % (
                round_index + 1, results["floor"][-1], results["idle"][-1], results["download"][-1],
                results["picker"][-1]), flush=True)

        floor = statistics.median(results["floor"])
        print("exit choice to process end (median of %d):" % runs)
        print("  floor: a bare layered window of the main window's size that destroys itself on the exit choice "
              "and ends its process")
        print("  floor             %7.0f ms" % floor)
        for name in ("idle", "download", "picker"):
            median = statistics.median(results[name])
            worst = max(results[name])
            print("  launcher %-8s %7.0f ms  (worst %.0f ms; %.1f x floor; worst / 2000 ms = %.2f, target < 1)" % (
                name, median, worst, median / floor if floor else 0, worst / 2000.0))
    finally:
        service.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
