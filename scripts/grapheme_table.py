#!/usr/bin/python3
"""Writes the table of code points that the launcher's cut rule (src/ui/core/cut_place.cpp) tells
apart, from the Unicode data files of Debian's unicode-data package.

Each line of the output is one range of code points with the same class, sorted and disjoint:
  {0x0300, 0x036F, GraphemeBreak::kExtend},
Code points of no range are of class kOther. The classes are the grapheme cluster break property
(Prepend, CR, LF, Control, Extend, ZWJ, Regional_Indicator, SpacingMark, and the Hangul jamo L,
V, T; the precomposed Hangul syllables are told apart by arithmetic and are not listed), and
three more:
- kIndicConsonant and kIndicLinker: the consonants and viramas of the scripts whose virama joins
  the consonants around it into one conjunct (Devanagari, Bengali, Gujarati, Oriya, Telugu,
  Malayalam);
- kLeadingVowel: the vowels written before the consonant they follow in speech (Thai SARA E to
  SARA AI MAIMALAI, Lao, New Tai Lue and Tai Viet).

Runs with Debian's python3.
Usage: grapheme_table.py --unicode DIR --out FILE
"""
import argparse
import os
import re

CONJUNCT_SCRIPTS = {"Devanagari", "Bengali", "Gujarati", "Oriya", "Telugu", "Malayalam"}

BREAK_CLASSES = {
    "Prepend": "kPrepend",
    "CR": "kCr",
    "LF": "kLf",
    "Control": "kControl",
    "Extend": "kExtend",
    "ZWJ": "kZwj",
    "Regional_Indicator": "kRegionalIndicator",
    "SpacingMark": "kSpacingMark",
    "L": "kL",
    "V": "kV",
    "T": "kT",
}

LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([A-Za-z_]+)")


def read_ranges(path):
    """(first, last, value) for each data line of a Unicode property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            match = LINE.match(line)
            if match:
                first = int(match.group(1), 16)
                last = int(match.group(2) or match.group(1), 16)
                yield first, last, match.group(3)


def code_points(path, wanted):
    """Every code point of the file whose value is in wanted, with its value."""
    return {c: value for first, last, value in read_ranges(path) if value in wanted
            for c in range(first, last + 1)}


def classes(unicode_dir):
    """Each listed code point's class."""
    # A surrogate code unit standing alone is Control, though the file lists no surrogates.
    table = {c: "kControl" for c in range(0xD800, 0xE000)}
    for c, value in code_points(os.path.join(unicode_dir, "auxiliary", "GraphemeBreakProperty.txt"),
                                set(BREAK_CLASSES)).items():
        table[c] = BREAK_CLASSES[value]
    scripts = code_points(os.path.join(unicode_dir, "Scripts.txt"), CONJUNCT_SCRIPTS)
    indic = code_points(os.path.join(unicode_dir, "IndicSyllabicCategory.txt"), {"Consonant", "Virama"})
    for c, category in indic.items():
        if c not in scripts:
            continue
        if category == "Virama":
            assert table.get(c) == "kExtend", hex(c)
            table[c] = "kIndicLinker"
        else:
            assert c not in table, hex(c)
            table[c] = "kIndicConsonant"
    for c in code_points(os.path.join(unicode_dir, "PropList.txt"), {"Logical_Order_Exception"}):
        assert c not in table, hex(c)
        table[c] = "kLeadingVowel"
    return table


def ranges(table):
    """The table as sorted ranges, neighbours of one class joined."""
    joined = []
    for c in sorted(table):
        if joined and joined[-1][1] == c - 1 and joined[-1][2] == table[c]:
            joined[-1][1] = c
        else:
            joined.append([c, c, table[c]])
    return joined


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode", required=True, help="the folder of the Unicode data files")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    lines = ["// Written by scripts/grapheme_table.py from the Unicode data files; do not edit.\n"]
    for first, last, name in ranges(classes(args.unicode)):
        lines.append("{0x%04X, 0x%04X, GraphemeBreak::%s},\n" % (first, last, name))
    with open(args.out, "w", encoding="utf-8") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
