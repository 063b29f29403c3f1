#!/usr/bin/env python3
"""Fresh install of a 2 GiB demo game from the local update service, against the raw cost of its
bytes, measured in one run.

1. The demo game (tests/demo/demo_game.py, one version, scaled to about 2 GiB, cached in
   LAUNCHER_BENCH_CACHE, default ~/.cache/launcher-bench) is published by the demo's publisher
   and served by Debian's nginx on 127.0.0.1.
2. Raw download: bench_download.exe raw fetches every file of the version, one plain libcurl
   transfer after another, under Wine (best of three). Raw hash: md5sum over the same bytes.
3. Install: bench_install.exe runs one game pass of the launcher's update states on the worker
   thread, on a fresh launcher folder and an empty game folder (best of two), and reports the time
   in each state; the game folder is then checked file by file against the published map.
4. Prints the time per state and the ratio install / (raw download + raw hash), target <= 1.3.
5. The same install with the launcher's main window on the screen (launcher.exe, its download
   page receiving the progress messages) against the windowless game pass, both timed from the
   pass's gate request to the installed map (window_install.py), interleaved, best of three each;
   prints the ratio, target <= 1.05 (the window costs the download nothing).

Usage: bench/install/run.sh [BUILD_DIR]   (default: $LAUNCHER_BUILD_DIR or build/)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "demo"))
sys.dont_write_bytecode = True
import demo_game  # noqa: E402
import demo_publisher  # noqa: E402
import demo_report  # noqa: E402
import measured_run  # noqa: E402
from measured_run import windows_path  # noqa: E402
from nginx_service import NginxService  # noqa: E402
import window_install  # noqa: E402

MIB = 1 << 20
# The demo game is about 279 MiB at scale 1.
SCALE = 2048 / 279
VERSION = demo_publisher.VERSIONS[0]


def published_files(service_root):
    """[(relative path, size)] of the version's files, from its published map."""
    with open(os.path.join(service_root, "game", VERSION, "version_map.txt")) as f:
        entries = json.load(f)["list"]
    return sorted((path, entry["size"]) for path, entry in entries.items())


def publish(service_root, cache, build, base_url, work):
    versions = demo_game.ensure_versions(os.path.join(cache, "games"), SCALE, versions=1)
    # The game pass never reads the launcher's map; the publisher serves one all the same.
    launcher_map = os.path.join(work, "launcher_version_map.txt")
    with open(launcher_map, "w") as f:
        f.write(demo_publisher.version_map_text("1.0.0", {}))
    demo_publisher.publish(service_root, versions, os.path.join(build, "bin", "stand_in_game.exe"), launcher_map,
                           base_url, versions=1)


def raw_download(exe, base_url, files, folder):
    command = ["wine", exe, "raw"]
    for relative, _ in files:
        target = os.path.join(folder, relative.replace("/", "_"))
        # Names such as "bgm #1 50%+ é.bank" are sent percent-encoded, as the launcher sends them.
        command += [base_url + "game/" + VERSION + "/" + urllib.parse.quote(relative), windows_path(target)]
    run = measured_run.run(command)
    if run.returncode != 0:
        sys.exit("raw download failed: " + " | ".join(run.lines[-3:]))
    return run


def raw_hash(folder):
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    start = time.perf_counter()
    subprocess.run(["md5sum", "--"] + paths, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def fresh_launcher(folder, game_folder, base_url):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(game_folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "save"))
    os.makedirs(game_folder)  # as the install button does before it asks for the pass
    with open(os.path.join(folder, "save", "setting.json"), "w") as f:
        json.dump({"GateURLs": [base_url + "gate/"], "TrackURL": base_url + "track"}, f, indent="\t")
    with open(os.path.join(folder, "save", "EnvConfig.json"), "w") as f:
        json.dump({"languageType": 0, "gamePath": windows_path(game_folder)}, f, indent="\t")


def install(exe, base_url, launcher, game_folder):
    fresh_launcher(launcher, game_folder, base_url)
    run = measured_run.run(["wine", exe, windows_path(launcher), base_url])
    if run.returncode != 0:
        sys.exit("the game pass failed: " + " | ".join(run.lines[-4:]))
    states = [(line.split()[2:-1], float(line.split()[-1])) for line in run.lines if line.startswith("state ")]
    return run.values["total"], [(" ".join(name), seconds) for name, seconds in states]


def compare_with_window(build, install_exe, base_url, work, access_log):
    launcher = os.path.join(work, "launcher")
    game_folder = os.path.join(work, "game")
    bare, shown = [], []
    for _ in range(3):
        bare.append(window_install.windowless(install_exe, base_url, launcher, game_folder, access_log, VERSION))
        seconds = window_install.with_window(build, base_url, launcher, game_folder, access_log, VERSION)
        if seconds is None:
            sys.exit("launcher.exe showed no main window: the install with the window was not measured")
        shown.append(seconds)
    print("\ninstall with the main window shown, against the windowless game pass "
          "(gate request to installed map, best of 3, interleaved):")
    print("  windowless %.2f s (%s), with the window %.2f s (%s)"
          % (min(bare), ", ".join("%.2f" % s for s in bare), min(shown), ", ".join("%.2f" % s for s in shown)))
    print("with window / windowless = %.2f / %.2f = %.3f (target <= 1.05)" % (min(shown), min(bare), min(shown) / min(bare)))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    build = os.path.abspath(build)
    download_exe = os.path.join(build, "bin", "bench_download.exe")
    install_exe = os.path.join(build, "bin", "bench_install.exe")
    if not os.path.exists(install_exe) or not os.path.exists(download_exe):
        sys.exit("no bench_install.exe or bench_download.exe in %s: build first (scripts/build.sh)" % build)
    cache = os.path.join(os.environ.get("LAUNCHER_BENCH_CACHE", os.path.expanduser("~/.cache/launcher-bench")),
                         "install")
    os.makedirs(cache, exist_ok=True)
    work = tempfile.mkdtemp(prefix="launcher-bench-install.", dir=cache)
    service_root = os.path.join(work, "service")
    nginx = NginxService(os.path.join(work, "nginx"), service_root)
    try:
        measured_run.keep_wineserver()
        nginx.start()
        base_url = nginx.base_url()
        print("generating and publishing the demo game (cached in %s) ..." % cache, flush=True)
        publish(service_root, cache, build, base_url, work)
        files = published_files(service_root)
        size = sum(s for _, s in files)
        raw_folder = os.path.join(work, "raw")
        os.makedirs(raw_folder)
        download = min(raw_download(download_exe, base_url, files, raw_folder).values["seconds"] for _ in range(3))
        hashing = min(raw_hash(raw_folder) for _ in range(3))
        shutil.rmtree(raw_folder)

        game_folder = os.path.join(work, "game")
        launcher = os.path.join(work, "launcher")
        total, states = min((install(install_exe, base_url, launcher, game_folder) for _ in range(2)),
                            key=lambda result: result[0])
        print("\nfresh install of version %s: %d files, %.0f MiB" % (VERSION, len(files), size / MIB))
        mismatches = demo_report.verify_folder(game_folder, os.path.join(service_root, "game", VERSION,
                                                                         "version_map.txt"))
        print("\ntime per state (best install of 2):")
        for name, seconds in states:
            print("  %-16s %8.2f s" % (name, seconds))
        print("  %-16s %8.2f s" % ("total", total))
        print("raw download (plain libcurl under Wine, best of 3)  %6.2f s  %5.0f MiB/s" % (download, size / MIB / download))
        print("raw hash (md5sum, best of 3)                        %6.2f s  %5.0f MiB/s" % (hashing, size / MIB / hashing))
        print("install / (raw download + raw hash) = %.2f / %.2f = %.2f (target <= 1.30)"
              % (total, download + hashing, total / (download + hashing)))
        if mismatches:
            sys.exit("the installed game folder differs from the published version")
        compare_with_window(build, install_exe, base_url, work, nginx.access_log())
    finally:
        nginx.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
