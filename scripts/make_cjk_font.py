#!/usr/bin/python3
"""Makes one of the launcher's CJK sans font files from a font of Debian's font packages.

The launcher installs its CJK sans under fixed family names and asks GDI and GDI+ for exactly
those names, so a font carrying its own family name would never be found by them and text would
fall back to a font without CJK glyphs. This takes one face out of a TrueType file or collection
and gives it the family name the launcher asks for, in English and Simplified Chinese Windows
names alike (GDI matches either). Outlines, metrics and the copyright and licence records stay
as they are; the typographic family records are dropped so that no other name wins.

The output is reproducible: the font's own dates are kept.

Runs with Debian's python3 and python3-fonttools.
Usage: make_cjk_font.py --source FILE [--face-index N] --weight Regular|Bold --out FILE
"""
import argparse

from fontTools.ttLib import TTFont

# Windows names: Unicode BMP encoding, in English (US) and Chinese (PRC).
WINDOWS = 3
UNICODE_BMP = 1
LANGUAGES = (0x0409, 0x0804)

# The family names the launcher installs and asks for ("Source Han Sans" in Simplified Chinese),
# written with escapes so that no locale of the build machine can garble them.
FAMILY_PREFIX = "\u601d\u6e90\u9ed1\u4f53 CN "
POSTSCRIPT_PREFIX = "SourceHanSansCN-"

FAMILY, SUBFAMILY, UNIQUE_ID, FULL_NAME, VERSION, POSTSCRIPT = 1, 2, 3, 4, 5, 6
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY, MAC_FULL_NAME = 16, 17, 18
REPLACED = (FAMILY, SUBFAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT, TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY,
            MAC_FULL_NAME)


def rename(font, family, postscript):
    names = font["name"]
    version = names.getDebugName(VERSION) or ""
    # Every platform's record goes: the Macintosh ones cannot hold the Chinese name, and a stale
    # English one would be a second family name.
    names.names = [n for n in names.names if n.nameID not in REPLACED]
    records = {
        FAMILY: family,
        SUBFAMILY: "Regular",
        UNIQUE_ID: f"{postscript};{version}",
        FULL_NAME: family,
        POSTSCRIPT: postscript,
    }
    for name_id, text in records.items():
        for language in LANGUAGES:
            names.setName(text, name_id, WINDOWS, UNICODE_BMP, language)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--face-index", type=int, default=0)
    parser.add_argument("--weight", required=True, choices=("Regular", "Bold"))
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    # Lazy: the glyph tables are copied as they are, never decoded.
    font = TTFont(args.source, fontNumber=args.face_index, lazy=True, recalcTimestamp=False, recalcBBoxes=False)
    rename(font, FAMILY_PREFIX + args.weight, POSTSCRIPT_PREFIX + args.weight)
    font.save(args.out, reorderTables=False)


if __name__ == "__main__":
    main()
