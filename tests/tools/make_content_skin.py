#!/usr/bin/env python3
"""Makes a resources.zip that adds content rows to the built skin, as a publisher's replacing
skin would: the main window's CefControl elements named on the command line give way to
markup fragments of the fixture folder, and the fixture's own images (rendered from its art/
like the skin's) join the archive. The result passes the same skin checks as the built skin.

Usage: make_content_skin.py --skin SKIN_ZIP --fixture DIR --out ZIP --images DIR
                            --replace NAME=FRAGMENT [--replace NAME=FRAGMENT ...]
"""
import argparse
import os
import re
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts"))
from make_skin import render_images, write_archive  # noqa: E402
from skin_checks import SkinError, fail  # noqa: E402

MAIN_SKIN = "resources/themes/default/main/skin.xml"


def replaced_skin(skin, fixture, replacements):
    """The main window's markup with each named CefControl replaced by its fragment."""
    for name, fragment in replacements:
        pattern = re.compile(r'[ \t]*<CefControl name="%s"[^>]*/>\n' % re.escape(name))
        if not pattern.search(skin):
            fail(MAIN_SKIN, f"has no CefControl named {name}")
        with open(os.path.join(fixture, fragment), encoding="utf-8") as f:
            skin = pattern.sub(lambda _: f.read(), skin, count=1)
    return skin


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--skin", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--replace", action="append", default=[], help="NAME=FRAGMENT")
    args = parser.parse_args()
    try:
        with zipfile.ZipFile(args.skin) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        replacements = [item.split("=", 1) for item in args.replace]
        skin = replaced_skin(files[MAIN_SKIN].decode("utf-8"), args.fixture, replacements)
        files[MAIN_SKIN] = skin.encode("utf-8")
        for name, path in render_images(args.fixture, args.images):
            with open(path, "rb") as f:
                files[name] = f.read()
        # write_archive reads its items from files on disk.
        items = []
        for name, data in sorted(files.items()):
            path = os.path.join(args.images, "archive", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            items.append((name, path))
        write_archive(args.out, items)
    except (SkinError, KeyError, OSError, ValueError) as error:
        print(f"make_content_skin: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
