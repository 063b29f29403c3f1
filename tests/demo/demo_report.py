"""What the demo prints: the service's requests per phase, what the game was handed, and the
game folder checked file by file against a version map."""
import hashlib
import json
import os
from collections import OrderedDict
from urllib.parse import unquote


def kind_of(uri):
    path = unquote(uri.split("?", 1)[0])  # names as the service decodes them
    if path.startswith("/gate/"):
        return "gate request", path
    if path in ("/track", "/v1/adjust"):
        return "usage event", path
    if path == "/ip":
        return "ip echo", path
    if path.startswith("/launcher/"):
        return "launcher map", path[len("/launcher/"):]
    if not path.startswith("/game/"):
        return "other", path
    relative = path.split("/", 3)[3] if path.count("/") >= 3 else path
    if relative == "version_map.txt":
        return "game map", relative
    if relative.startswith("patchs/"):
        name = relative.split("/", 2)[2]
        return ("patch list" if name == "patch_list.txt" else "patch"), relative
    return "whole file", relative


def summarise(requests):
    """{(kind, path): [requests, bytes, statuses]} in order of first request."""
    summary = OrderedDict()
    for _, status, _, uri, byte_range, sent in requests:
        kind, path = kind_of(uri)
        if kind == "patch" and byte_range == "bytes=0-0":
            kind = "probe"
        entry = summary.setdefault((kind, path), [0, 0, set()])
        entry[0] += 1
        entry[1] += sent
        entry[2].add(status)
    return summary


def mib(count):
    return f"{count / (1 << 20):9.1f} MiB"


def print_phases(requests, marks):
    names = [("start", "update", "install of version 1_0_0"),
             ("update", "end", "update to version 1_0_1, then the pre-download check of 1_0_2")]
    for first, last, title in names:
        if first not in marks or last not in marks:
            continue
        (begin, begin_time), (end, end_time) = marks[first], marks[last]
        part = requests[begin:end]
        print(f"== {title}: {len(part)} requests, {mib(sum(r[5] for r in part)).strip()} sent, "
              f"{end_time - begin_time:.1f} s")
        for (kind, path), (count, sent, statuses) in summarise(part).items():
            codes = ",".join(str(s) for s in sorted(statuses))
            print(f"   {kind:13} {path:48} {count:4} req {mib(sent)}  HTTP {codes}")
        print()


def print_game_hand_over(game_folder):
    def show(relative):
        path = os.path.join(game_folder, relative)
        if not os.path.exists(path):
            print(f"   {relative}: (none)")
            return
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "replace").strip()
        print(f"   {relative}: {text}")

    print("== the game was started with")
    show("command_line.txt")
    show(os.path.join("save", "TransToGame").replace("\\", "/"))
    show("protocol.txt")
    print()


def usage_event_title(path, query, body):
    """What an event is, in a few words: its name and the member that says what happened."""
    if path == "/v1/adjust":
        pairs = dict(pair.split("=", 1) for pair in query.split("&") if "=" in pair)
        return f"attribution {pairs.get('event_name', '?')}"
    try:
        event = json.loads(body)
    except ValueError:
        return "unreadable event"
    said = [f"{key}={event[key]}" for key in ("action_id", "action_type", "step", "uitype", "action")
            if event.get(key)]
    return " ".join([event.get("log_type", "?")] + said)


def print_usage_events(events):
    print(f"== usage events the service received: {len(events)}")
    for time_, _, path, query, body in events:
        print(f"   {time_:.3f} {usage_event_title(path, query, body)}")
        print(f"      {body or query}")
    print()


def installed_version(game_folder):
    """The version of the game folder's installed map, or None."""
    try:
        with open(os.path.join(game_folder, "version_map.txt")) as f:
            return json.load(f).get("version")
    except (OSError, ValueError):
        return None


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(8 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def verify_folder(folder, map_path):
    """Checks every file of the map in the folder; prints the result, returns the mismatches."""
    with open(map_path) as f:
        document = json.load(f)
    entries = document.get("list", document)
    bad = 0
    for relative, entry in sorted(entries.items()):
        if relative == "version":
            continue
        path = os.path.join(folder, relative)
        if not os.path.isfile(path):
            verdict = "MISSING"
        elif os.path.getsize(path) != entry["size"]:
            verdict = f"SIZE {os.path.getsize(path)} != {entry['size']}"
        elif md5_of(path) != entry["md5"]:
            verdict = "MD5 MISMATCH"
        else:
            verdict = "ok"
        bad += verdict != "ok"
        print(f"   {verdict:8} {entry['md5']} {entry['size']:>11}  {relative}")
    installed = os.path.join(folder, "version_map.txt")
    same_map = os.path.exists(installed) and md5_of(installed) == md5_of(map_path)
    print(f"== game folder against version {document.get('version')}: "
          f"{len(entries) - ('version' in entries) - bad} files ok, {bad} bad; "
          f"installed version_map.txt {'is' if same_map else 'is NOT'} the published one")
    return bad + (not same_map)
