#!/usr/bin/env python3
"""Builds the skin archive the launcher carries, from resources/.

The archive holds every file under resources/themes and resources/lang (named
resources/themes/default/..., resources/lang/<code>.ini) plus the images rendered
from the SVG templates in resources/art: art.json names the colours and sizes once,
and each image as a template with its values (a "glyph" value names a fragment in
resources/art/glyphs that is put into the template). Images are rendered with rsvg-convert
at 1x, and at 1.5x where the entry asks for it (beside the 1x file, as name@1.5x.png).

The skin files are checked on the way in, because a broken one only shows when a
window fails to open: XML must be well formed and begin without a byte-order mark,
JSON must parse, every language line must be a key = text entry, and every image
a layout, class or link names must be in the archive.

Usage: make_skin.py --resources DIR --out ZIP [--images DIR]
"""
import argparse
import json
import os
import posixpath
import re
import string
import subprocess
import sys
import tempfile
import xml.dom.minidom
import zipfile

ZIP_ROOT = "resources"
# Archive items carry a fixed time, so the same sources give the same bytes.
FIXED_TIME = (2024, 1, 1, 0, 0, 0)


class SkinError(Exception):
    pass


def fail(path, message):
    raise SkinError(f"{path}: {message}")


ATTRIBUTE = re.compile(rb"\s([^\s=<>/]+)\s*=\s*(\"[^\"]*\"|'[^']*')")


def check_xml(path, data):
    if data.startswith(b"\xef\xbb\xbf"):
        fail(path, "starts with a byte-order mark, which the markup reader does not skip in the archive")
    try:
        xml.dom.minidom.parseString(data)
    except Exception as error:  # the parser's own message says where
        fail(path, f"not well-formed XML: {error}")
    # The markup reader ends a comment at the first "->".
    for comment in re.finditer(rb"<!--(.*?)-->", data, flags=re.S):
        if b"->" in comment.group(1) + b"-":
            fail(path, "a comment holds '->', where the markup reader would end it")
    # The markup reader takes attribute values in double quotes only, and its names end at a
    # hyphen or a full stop.
    text = re.sub(rb"<!--.*?-->", b"", data, flags=re.S)
    for tag in re.finditer(rb"<[A-Za-z][^>]*>", text):
        for attribute in ATTRIBUTE.finditer(tag.group(0)):
            name, value = attribute.group(1), attribute.group(2)
            if not value.startswith(b'"'):
                fail(path, f"attribute {name.decode()} has its value in single quotes")
            if not re.fullmatch(rb"[A-Za-z0-9_:]+", name):
                fail(path, f"attribute {name.decode()} has a name the markup reader cuts short")


def check_json(path, data):
    try:
        json.loads(re.sub(r",(\s*[\]}])", r"\1", data.decode("utf-8")))
    except Exception as error:
        fail(path, f"not valid JSON: {error}")


LANGUAGE_LINE = re.compile(r"^(STRING_[A-Z0-9_]+) = ([^=]+)$")


def check_language(path, data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(path, f"not UTF-8: {error}")
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if not LANGUAGE_LINE.match(line):
            fail(path, f"line {number} is not 'STRING_KEY = text' with no '=' in the text")


CHECKS = {".xml": check_xml, ".json": check_json, ".ini": check_language}


def skin_files(resources):
    """(archive name, path) of every hand-written skin file."""
    for top in ("themes", "lang"):
        base = os.path.join(resources, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, resources).replace(os.sep, "/")
                yield f"{ZIP_ROOT}/{relative}", path


def resolve_values(art, entry):
    """The template's values: the palette, the shared sizes, then the entry's own; an entry
    value that names a palette colour stands for that colour."""
    palette = art["colours"]
    values = dict(palette)
    values.update({k: str(v) for k, v in art.get("sizes", {}).items()})
    for key, value in entry.get("values", {}).items():
        values[key] = palette.get(value, str(value)) if isinstance(value, str) else str(value)
    return values


def expand_entries(art):
    """One entry per image: an entry with "states" gives one image per state, each with its
    own values and the state's name in place of {state} in the output."""
    for entry in art["images"]:
        states = entry.get("states")
        if not states:
            yield entry
            continue
        for state, state_values in states.items():
            merged = dict(entry)
            merged["values"] = {**entry.get("values", {}), **state_values}
            merged["out"] = entry["out"].replace("{state}", state)
            yield merged


def render(svg, out_path, zoom):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as source:
        source.write(svg)
    try:
        subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--format", "png", "--output", out_path, source.name],
                       check=True)
    finally:
        os.unlink(source.name)


def load_template(path):
    with open(path, encoding="utf-8") as f:
        return string.Template(f.read())


def render_images(resources, images_dir):
    """(archive name, path) of every rendered image."""
    art_dir = os.path.join(resources, "art")
    with open(os.path.join(art_dir, "art.json"), encoding="utf-8") as f:
        art = json.load(f)
    for entry in expand_entries(art):
        template = load_template(os.path.join(art_dir, entry["template"]))
        values = resolve_values(art, entry)
        try:
            if "glyph" in values:
                values["glyph"] = load_template(os.path.join(art_dir, "glyphs", values["glyph"] + ".svg")).substitute(values)
            svg = template.substitute(values)
        except (KeyError, ValueError) as error:
            fail(entry["template"], f"no value for {error} (image {entry['out']})")
        scales = [1] + ([1.5] if entry.get("hidpi") else [])
        for zoom in scales:
            out = entry["out"] if zoom == 1 else entry["out"].replace(".png", "@1.5x.png")
            path = os.path.join(images_dir, out)
            render(svg, path, zoom)
            yield f"{ZIP_ROOT}/themes/default/{out}", path


IMAGE_ATTRIBUTE = re.compile(rb'\s(\w*image)="([^"]*)"')
IMAGE_MEMBER = re.compile(r'"(NormalImage|HotImage)"\s*:\s*"([^"]*)"')


def image_name(value):
    """The file an image string names: its file or res key, else the whole text."""
    match = re.search(r"(?:file|res)='([^']*)'", value)
    return match.group(1) if match else value


def referenced_images(name, data):
    """(archive name, image) of every image a skin file names. Paths are relative to the
    window's folder; global.xml and the presentation settings serve windows one folder below
    the theme, so "../x" from them is resolved from there."""
    folder = posixpath.dirname(name)
    if posixpath.basename(folder) == "default":
        folder = posixpath.join(folder, "main")
    if name.endswith(".xml"):
        values = [v.decode("utf-8") for _, v in IMAGE_ATTRIBUTE.findall(data)]
    elif name.endswith(".json"):
        values = [v for _, v in IMAGE_MEMBER.findall(data.decode("utf-8"))]
    else:
        return
    for value in values:
        image = image_name(value)
        if image:
            yield posixpath.normpath(posixpath.join(folder, image)), image


def write_archive(out_zip, items):
    names = set()
    references = []
    os.makedirs(os.path.dirname(os.path.abspath(out_zip)), exist_ok=True)
    temporary = out_zip + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, path in sorted(items):
            if name in names:
                fail(name, "is given twice (a rendered image and a skin file of the same name?)")
            names.add(name)
            with open(path, "rb") as f:
                data = f.read()
            check = CHECKS.get(os.path.splitext(name)[1])
            if check:
                check(path, data)
            references.extend((name, target, image) for target, image in referenced_images(name, data))
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    for name, target, image in references:
        if target not in names:
            os.unlink(temporary)
            fail(name, f"names the image {image}, which the skin does not have ({target})")
    os.replace(temporary, out_zip)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--images", help="folder for the rendered images (default: beside the archive)")
    args = parser.parse_args()
    images_dir = args.images or os.path.join(os.path.dirname(os.path.abspath(args.out)), "skin_images")
    try:
        items = list(skin_files(args.resources)) + list(render_images(args.resources, images_dir))
        write_archive(args.out, items)
    except (SkinError, subprocess.CalledProcessError, OSError) as error:
        print(f"make_skin: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
