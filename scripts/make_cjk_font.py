#!/usr/bin/python3
"""Makes the launcher's two CJK sans font files (regular and bold) from Debian's font packages.

The launcher installs its CJK sans under fixed family names and asks GDI and GDI+ for exactly
those names, so a font carrying its own family name would never be found by them and text would
fall back to a font without CJK glyphs. This takes one face out of a TrueType file or collection
and gives it the family name the launcher asks for, in English and Simplified Chinese Windows
names alike (GDI matches either). Outlines, metrics and the copyright and licence records stay
as they are; the typographic family records are dropped so that no other name wins.

The launcher draws every language's text in this face, and Wine's GDI+ takes no glyph from
another font, so the scripts the CJK font lacks (Thai, Arabic) are merged in from other Debian
fonts, with their layout rules (Arabic joining forms, Thai mark placement).

The output is reproducible: the font's own dates are kept.

Runs with Debian's python3 and python3-fonttools.
Usage: make_cjk_font.py --source FILE [--face-index N] [--add FILE=RANGES ...]
                        --out-regular FILE --out-bold FILE
"""
import argparse
import os
import tempfile

from fontTools import merge, subset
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


def parse_ranges(text):
    """Code points of "0E00-0E7F,FB50-FDFF"."""
    points = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        points.extend(range(int(first, 16), int(last or first, 16) + 1))
    return points


def script_part(path, ranges, out):
    """The glyphs of some scripts of another font, with their layout rules and without hinting
    (its instructions would call the CJK font's functions)."""
    font = TTFont(path, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = []
    options.hinting = False
    options.drop_tables += ["MATH", "FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=ranges)
    subsetter.subset(font)
    font.save(out)


def keep_line_metrics(source, merged, parts):
    """The merge takes the tallest font's line metrics (Loma's, made for stacked Thai marks), which
    would space every language's lines far apart. The CJK font's spacing stays, with the ascent
    raised only as far as the added characters reach in their own places (not their stacked
    forms), so that a Thai tone mark is not cut off at the top of a line. The descent stays: the
    few deeper Arabic and Thai descenders would add more space below every line than they need."""
    ascent = source["hhea"].ascent
    for part in parts:
        glyphs = part["glyf"]
        for name in set(part.getBestCmap().values()):
            if glyphs[name].numberOfContours != 0:
                ascent = max(ascent, glyphs[name].yMax)
    hhea, os2 = merged["hhea"], merged["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, source["hhea"].descent, source["hhea"].lineGap
    os2.usWinAscent, os2.usWinDescent = ascent, source["OS/2"].usWinDescent
    os2.sTypoAscender, os2.sTypoDescender = ascent, source["OS/2"].sTypoDescender
    os2.sTypoLineGap = source["OS/2"].sTypoLineGap


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--face-index", type=int, default=0)
    parser.add_argument("--add", action="append", default=[], metavar="FILE=RANGES",
                        help="glyphs of a script the source lacks, e.g. Loma.ttf=0E00-0E7F")
    parser.add_argument("--out-regular", required=True)
    parser.add_argument("--out-bold", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base.ttf")
        font = TTFont(args.source, fontNumber=args.face_index, recalcTimestamp=False)
        # Vertical metrics only the CJK font has cannot be merged; horizontal text needs none.
        for tag in ("vhea", "vmtx", "FFTM"):
            if tag in font:
                del font[tag]
        font.save(base)
        parts = [base]
        for index, item in enumerate(args.add):
            path, _, ranges = item.rpartition("=")
            parts.append(os.path.join(work, f"part{index}.ttf"))
            script_part(path, parse_ranges(ranges), parts[-1])
        merged = merge.Merger().merge(parts) if len(parts) > 1 else TTFont(base)
        keep_line_metrics(font, merged, [TTFont(part) for part in parts[1:]])
        # The merged font keeps the source's dates, so the output depends on the inputs alone.
        merged["head"].created = font["head"].created
        merged["head"].modified = font["head"].modified
        merged.recalcTimestamp = False
        for weight, out in (("Regular", args.out_regular), ("Bold", args.out_bold)):
            rename(merged, FAMILY_PREFIX + weight, POSTSCRIPT_PREFIX + weight)
            merged.save(out)


if __name__ == "__main__":
    main()
