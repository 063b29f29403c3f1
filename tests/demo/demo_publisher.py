"""Publishes the demo game as a publisher's update service lays it out, in one folder that a web
server serves as its root:

    game/<version>/...                     every file of that version, and its version_map.txt
    game/<new>/patchs/<old>/patch_list.txt patches from the older version, with the patch files
    launcher/launcher_version_map.txt      the launcher's own remote map
    gate/get/urls                          the gate reply now in force (a static file: the gate
                                           request is a plain GET whose query does not matter)
    gate/replies/<version>.json            the gate reply of each demo version
    gate/pre_download                      the pre-download service's reply, once the next
                                           version is announced (announce_ahead)
    track                                  accepts the usage events (see nginx_service)

Data files are links into the generated cache; version maps, patches and gate replies are made
here. Game versions are "1_0_0" and "1_0_1"; "1_0_2" is published ahead of its release (its
files, map and patches from "1_0_1" under game/1_0_2/), for the launcher to pre-download.
"""
import hashlib
import json
import os
import shutil
import sys

import demo_game
import demo_screen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import make_patch  # noqa: E402

VERSIONS = ["1_0_0", "1_0_1"]
# Published before its release: only the pre-download service names its host.
VERSION_AHEAD = "1_0_2"
# The one data file that version 3 adds to version 2's: large enough that the pre-download's
# progress stays on screen for a few seconds at the demo's rate.
AHEAD_NEW_FILE = ("TOLV_Data/level2", 40 << 20)
GAME_EXE = "TOLV.exe"


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        while True:
            block = f.read(8 << 20)
            if not block:
                return digest.hexdigest()
            digest.update(block)


class HashCache:
    """MD5s of cached files, remembered by path, size and modification time."""

    def __init__(self, path):
        self.path = path
        try:
            with open(path) as f:
                self.known = json.load(f)
        except (OSError, ValueError):
            self.known = {}

    def md5(self, path):
        info = os.stat(path)
        key = f"{os.path.realpath(path)}|{info.st_size}|{info.st_mtime_ns}"
        if key not in self.known:
            self.known[key] = md5_of(path)
        return self.known[key]

    def save(self):
        make_patch.write_file(self.path, json.dumps(self.known).encode())


def list_files(folder):
    for base, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(base, name)
            yield os.path.relpath(full, folder).replace(os.sep, "/"), full


def version_map_text(version, entries):
    """The list form of a version map, as the launcher's make_version writes it."""
    document = {"version": version, "list": {p: {"md5": m, "size": s} for p, (m, s) in entries.items()}}
    return json.dumps(document, indent="\t", sort_keys=True) + "\n"


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    make_patch.write_file(path, text.encode())


def link_file(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if os.path.lexists(target):
        os.remove(target)
    os.symlink(os.path.realpath(source), target)


def game_exe_of(stand_in, version, folder):
    """The stand-in game as this version's TOLV.exe: later versions carry a trailer, so the
    executable changes between versions as a real game's does (the loader ignores the tail)."""
    target = os.path.join(folder, GAME_EXE)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(stand_in, target)
    if version != VERSIONS[0]:
        with open(target, "ab") as f:
            f.write(f"\0demo game version {version}\n".encode())
    return target


def publish_version(root, version, data_folder, stand_in, hashes):
    """game/<version>/ with its files and version map; returns {path: (md5, size)}."""
    folder = os.path.join(root, "game", version)
    entries = {}
    for relative, full in list_files(data_folder):
        link_file(full, os.path.join(folder, relative))
        entries[relative] = (hashes.md5(full), os.path.getsize(full))
    exe = game_exe_of(stand_in, version, folder)
    entries[GAME_EXE] = (md5_of(exe), os.path.getsize(exe))
    write_text(os.path.join(folder, "version_map.txt"), version_map_text(version, entries))
    return entries


def publish_ahead(root, versions_folder, stand_in, hashes):
    """game/1_0_2/: version 2's data, one new file and a new TOLV.exe, with its map and the patch
    of TOLV.exe from 1_0_1. Nothing names it until announce_ahead."""
    folder = os.path.join(root, "game", VERSION_AHEAD)
    entries = {}
    for relative, full in list_files(os.path.join(versions_folder, "v2")):
        link_file(full, os.path.join(folder, relative))
        entries[relative] = (hashes.md5(full), os.path.getsize(full))
    path, size = AHEAD_NEW_FILE
    new_file = os.path.join(versions_folder, "ahead", path)
    if not os.path.exists(new_file) or os.path.getsize(new_file) != size:
        demo_game.write_pattern(new_file, size, demo_game.file_seed(path, 3))
    link_file(new_file, os.path.join(folder, path))
    entries[path] = (hashes.md5(new_file), size)
    exe = game_exe_of(stand_in, VERSION_AHEAD, folder)
    entries[GAME_EXE] = (md5_of(exe), os.path.getsize(exe))
    write_text(os.path.join(folder, "version_map.txt"), version_map_text(VERSION_AHEAD, entries))

    old = VERSIONS[-1]
    patch_folder = os.path.join(folder, "patchs", old)
    exe_patch = os.path.join(patch_folder, GAME_EXE + ".patch")
    os.makedirs(patch_folder, exist_ok=True)
    make_patch.make_patch(os.path.join(root, "game", old, GAME_EXE), exe, exe_patch)
    patches = {GAME_EXE: (md5_of(exe_patch), os.path.getsize(exe_patch))}
    write_text(os.path.join(patch_folder, "patch_list.txt"), version_map_text(VERSION_AHEAD, patches))
    return entries


def announce_ahead(root, base_url):
    """The pre-download service names the host of the version published ahead."""
    inner = json.dumps({"JAPAN_pc_addr": [base_url + "game/" + VERSION_AHEAD + "/"]})
    write_text(os.path.join(root, "gate", "pre_download"), json.dumps({"info": [inner]}, indent="\t") + "\n")


def cached_patch(versions_folder, relative):
    """The patch of one edited data file, made once per generated cache."""
    patch = os.path.join(versions_folder, "patches", relative + ".patch")
    if not os.path.exists(patch):
        os.makedirs(os.path.dirname(patch), exist_ok=True)
        make_patch.make_patch(os.path.join(versions_folder, "v1", relative),
                              os.path.join(versions_folder, "v2", relative), patch)
    return patch


def publish_patches(root, versions_folder, old, new, hashes):
    """game/<new>/patchs/<old>/: a patch for TOLV.exe and for every edited data file, and the list.
    TOLV.exe.patch being there makes the launcher name patches "<path>.patch"."""
    old_folder = os.path.join(root, "game", old)
    new_folder = os.path.join(root, "game", new)
    patch_folder = os.path.join(new_folder, "patchs", old)
    entries = {}
    exe_patch = os.path.join(patch_folder, GAME_EXE + ".patch")
    os.makedirs(patch_folder, exist_ok=True)
    make_patch.make_patch(os.path.join(old_folder, GAME_EXE), os.path.join(new_folder, GAME_EXE), exe_patch)
    entries[GAME_EXE] = (md5_of(exe_patch), os.path.getsize(exe_patch))
    for relative in demo_game.edited_paths():
        patch = cached_patch(versions_folder, relative)
        link_file(patch, os.path.join(patch_folder, relative + ".patch"))
        entries[relative] = (hashes.md5(patch), os.path.getsize(patch))
    write_text(os.path.join(patch_folder, "patch_list.txt"), version_map_text(new, entries))
    return entries


def gate_reply(base_url, version, game_map_text=None):
    """The gate's answer for one demo version. "Others" is a JSON text inside the reply; the remote
    game map rides along as "CDN" when given, so the launcher need not fetch it."""
    others = {
        # The web view's page; the launcher appends "&lang=<code>" to it.
        "ActivityAddr": base_url + ACTIVITY_PAGE + "?from=launcher",
        "DlcAddr": [base_url + "launcher/"],
        "PatchOption": 2,
        "TransToGame": {"server": "demo", "gameVersion": version},
    }
    reply = {"DlcAddr": [base_url + "game/" + version + "/"], "Others": json.dumps(others)}
    if game_map_text is not None:
        reply["CDN"] = game_map_text
    return json.dumps(reply, indent="\t", sort_keys=True) + "\n"


ACTIVITY_PAGE = "activity/index.html"
# The page's background, which the demo looks for in the web view's place.
ACTIVITY_COLOUR = (0x1F, 0x5F, 0x8B)


def activity_banner_png(width=200, height=120):
    """A striped picture for the page, made here: warm bands over the page's blue."""
    rows = []
    for y in range(height):
        band = (y // 20) % 2
        colour = bytes((0xF2, 0xB1, 0x34)) if band == 0 else bytes((0xE0, 0x4F, 0x2F))
        rows.append(colour * width)
    return demo_screen.Image(width, height, rows).png()


def publish_activity(root):
    """The activity page the gate names for the main window's web view, and its picture."""
    colour = "#%02x%02x%02x" % ACTIVITY_COLOUR
    page = ("<html><head><title>Demo activity</title></head>"
            f'<body style="background: {colour}; color: #ffffff; font-size: 22px">'
            '<div style="position: absolute; left: 24px; top: 20px; width: 440px; height: 40px">'
            "Season of the demo: new maps every week</div>"
            '<img src="banner.png" style="position: absolute; left: 24px; top: 80px; width: 200px; height: 120px">'
            '<div style="position: absolute; left: 248px; top: 80px; width: 220px; height: 120px; font-size: 16px">'
            "This page comes from the demo's nginx and is painted by the stand-in engine.</div>"
            "</body></html>\n")
    write_text(os.path.join(root, ACTIVITY_PAGE), page)
    with open(os.path.join(root, os.path.dirname(ACTIVITY_PAGE), "banner.png"), "wb") as f:
        f.write(activity_banner_png())


def switch_gate(root, version):
    """Makes the gate answer with the reply of this version from the next request on."""
    with open(os.path.join(root, "gate", "replies", version + ".json")) as f:
        write_text(os.path.join(root, "gate", "get", "urls"), f.read())


def publish(root, versions_folder, stand_in, launcher_map, base_url, versions=2):
    """Lays the whole service out under root for a server reachable at base_url ("http://h:p/").
    Returns {version: {path: (md5, size)}} of the game versions."""
    hashes = HashCache(os.path.join(versions_folder, "md5.json"))
    published = {}
    for index, version in enumerate(VERSIONS[:versions]):
        data = os.path.join(versions_folder, f"v{index + 1}")
        published[version] = publish_version(root, version, data, stand_in, hashes)
    if versions > 1:
        publish_patches(root, versions_folder, VERSIONS[0], VERSIONS[1], hashes)
        published[VERSION_AHEAD] = publish_ahead(root, versions_folder, stand_in, hashes)
    hashes.save()
    with open(launcher_map) as f:
        write_text(os.path.join(root, "launcher", "launcher_version_map.txt"), f.read())
    for index, version in enumerate(VERSIONS[:versions]):
        # The first version's map is fetched from the download hosts, later ones come in the gate.
        carried = None
        if index > 0:
            with open(os.path.join(root, "game", version, "version_map.txt")) as f:
                carried = f.read()
        write_text(os.path.join(root, "gate", "replies", version + ".json"), gate_reply(base_url, version, carried))
    switch_gate(root, VERSIONS[0])
    publish_activity(root)
    write_text(os.path.join(root, "track"), "{}\n")
    return published
