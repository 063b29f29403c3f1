#!/usr/bin/env python3
"""Builds the skin archive the launcher carries, from resources/.

The archive holds every file under resources/themes and resources/lang (named
resources/themes/default/..., resources/lang/<code>.ini) plus the images rendered
from the SVG templates in resources/art: art.json names the colours and sizes once,
and each image as a template with its values (a "glyph" value names a fragment in
resources/art/glyphs that is put into the template). Images are rendered with rsvg-convert
at 1x, and at 1.5x where the entry asks for it (beside the 1x file, as name@1.5x.png).

The skin files are checked on the way in (skin_checks.py).

A second palette (--art-override) makes a recoloured skin from the same sources, as the
window tests' stand-in for a downloaded resources.zip.

With --icon it also writes the program's icon (resource 107) from app_icon.svg.

Usage: make_skin.py --resources DIR --out ZIP [--images DIR] [--art-override JSON] [--icon ICO]
"""
import argparse
import json
import os
import string
import subprocess
import sys
import tempfile
import zipfile

from ico_file import write_ico
from skin_checks import SkinError, check_skin, fail

ZIP_ROOT = "resources"
# Archive items carry a fixed time, so the same sources give the same bytes.
FIXED_TIME = (2024, 1, 1, 0, 0, 0)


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
    own values and the state's name in place of {state} in the output; one with "folders"
    gives the same images in each folder, in place of {folder}."""
    for entry in art["images"]:
        for folder in entry.get("folders", [""]):
            states = entry.get("states") or {"": {}}
            for state, state_values in states.items():
                merged = dict(entry)
                merged["values"] = {**entry.get("values", {}), **state_values}
                merged["out"] = entry["out"].replace("{state}", state).replace("{folder}", folder)
                yield merged


def render(svg, out_path, size_options):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as source:
        source.write(svg)
    try:
        subprocess.run(["rsvg-convert", *size_options, "--format", "png", "--output", out_path, source.name],
                       check=True)
    finally:
        os.unlink(source.name)


def load_template(path):
    with open(path, encoding="utf-8") as f:
        return string.Template(f.read())


def load_art(art_dir, override_path):
    """art.json, with the colours and sizes of the override file (if any) put over its own."""
    with open(os.path.join(art_dir, "art.json"), encoding="utf-8") as f:
        art = json.load(f)
    if override_path:
        with open(override_path, encoding="utf-8") as f:
            override = json.load(f)
        for table in ("colours", "sizes"):
            unknown = set(override.get(table, {})) - set(art.get(table, {}))
            if unknown:
                fail(override_path, f"names {table} art.json does not have: {sorted(unknown)}")
            art.setdefault(table, {}).update(override.get(table, {}))
    return art


ICON_SIZES = (16, 24, 32, 48, 256)


def make_icon(resources, images_dir, out_path):
    """The program's icon, from the app_icon.svg template at the sizes Windows asks for."""
    art_dir = os.path.join(resources, "art")
    svg = load_template(os.path.join(art_dir, "app_icon.svg")).substitute(resolve_values(load_art(art_dir, None), {}))
    pngs = []
    for size in ICON_SIZES:
        path = os.path.join(images_dir, "icon", f"app_{size}.png")
        render(svg, path, ["--width", str(size), "--height", str(size)])
        with open(path, "rb") as f:
            pngs.append(f.read())
    write_ico(out_path, pngs)


def render_images(resources, images_dir, override_path=None):
    """(archive name, path) of every rendered image."""
    art_dir = os.path.join(resources, "art")
    art = load_art(art_dir, override_path)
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
            render(svg, path, ["--zoom", str(zoom)])
            yield f"{ZIP_ROOT}/themes/default/{out}", path


def write_archive(out_zip, items):
    files = {}
    for name, path in items:
        if name in files:
            fail(name, "is given twice (a rendered image and a skin file of the same name?)")
        with open(path, "rb") as f:
            files[name] = f.read()
    check_skin(files)
    os.makedirs(os.path.dirname(os.path.abspath(out_zip)), exist_ok=True)
    temporary = out_zip + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, files[name])
    os.replace(temporary, out_zip)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--images", help="folder for the rendered images (default: beside the archive)")
    parser.add_argument("--art-override", help="JSON file whose colours and sizes replace those of art.json")
    parser.add_argument("--icon", help="also write the program's icon file here")
    args = parser.parse_args()
    images_dir = args.images or os.path.join(os.path.dirname(os.path.abspath(args.out)), "skin_images")
    try:
        items = list(skin_files(args.resources)) + list(render_images(args.resources, images_dir, args.art_override))
        write_archive(args.out, items)
        if args.icon:
            make_icon(args.resources, images_dir, args.icon)
    except (SkinError, subprocess.CalledProcessError, OSError, ValueError) as error:
        print(f"make_skin: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
