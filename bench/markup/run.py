#!/usr/bin/env python3
"""Skin parse time of the launcher's markup parser against Debian's libexpat and libxml2 on the
same file, measured in the same run.

1. Writes a skin of 2,000 elements like the launcher's own (a window of nested boxes, labels,
   buttons and options with their usual attributes, image descriptions with entities, comments,
   an XML declaration and a byte-order mark) into a temporary folder.
2. Builds reference_parse with the host's g++ against libexpat and libxml2 (the native Linux
   builds: our parser runs under Wine at native CPU speed, so both run the same machine code
   speed) and runs it; runs bench_markup.exe under Wine. Each program reads the file once and
   times its parses in-process (no start-up counted); the median of ROUNDS parses is one
   measurement, and the programs take turns over TURNS measurements, each keeping its best.
3. Prints microseconds per parse, and the time the launcher's builder takes to turn the parsed skin
   into controls (the control types not built yet stand in as plain controls and boxes), alone and
   with the load, and the ratio launcher / reference (below 1.5 is the target;
   expat is the stricter reference: it builds no tree). The launcher's parser keeps its text
   buffer from one load to the next, as malloc keeps memory for the references; a new parser
   each time also pays for fresh pages, whose cost on this machine is printed beside it (in some
   virtual machines a page fault costs tens of microseconds).

Usage: bench/markup/run.sh [BUILD_DIR]   (default: $LAUNCHER_BUILD_DIR or build/)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ELEMENTS = 2000
ROUNDS = 200
TURNS = 3


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Skin:
    """Writes elements until the count is reached; boxes nest up to six levels."""

    CONTROLS = [
        ("Label", 'name="label_{i}" textid="STRING_LABEL_{i}" font="{f}" normaltextcolor="white" '
                  'align="left" valign="center" width="auto" height="22" margin="4,2,4,2"'),
        ("Button", 'name="btn_{i}" class="btn_global_blue" width="120" height="36" textid="STRING_BTN_{i}" '
                   'normalimage="file=&apos;public/button/btn_{i}.png&apos; corner=&apos;4,4,4,4&apos;" '
                   'hotimage="file=&apos;public/button/btn_{i}_hot.png&apos;"'),
        ("Option", 'name="opt_{i}" group="tabs" text="\u65e5\u672c\u8a9e {i}" selected="false" '
                   'selectednormalimage="public/option/selected.png" margin="0,0,8,0"'),
        ("Control", 'name="ctl_{i}" bkimage="public/bk/bk_{i}.png" width="stretch" height="1" '
                    'bkcolor="splitline" visible="true"'),
        ("CheckBox", 'name="check_{i}" textid="STRING_CHECK_{i}" normalimage="public/check/no.png" '
                     'selectednormalimage="public/check/yes.png" textpadding="20,0,0,0"'),
    ]
    BOXES = ["VBox", "HBox", "Box", "TabBox"]

    def __init__(self, rng):
        self.rng = rng
        self.count = 0
        self.lines = []

    def control(self, indent):
        name, attributes = self.rng.choice(self.CONTROLS)
        self.lines.append("%s<%s %s/>" % (indent, name, attributes.format(i=self.count, f=self.count % 5)))
        self.count += 1

    def box(self, depth):
        indent = "  " * depth
        name = self.rng.choice(self.BOXES)
        self.lines.append('%s<%s name="box_%d" width="stretch" height="auto" padding="8,4,8,4" '
                          'childmargin="6">' % (indent, name, self.count))
        self.count += 1
        if self.count % 7 == 0:
            self.lines.append("%s  <!-- section %d: player-facing texts come from the language table -->"
                              % (indent, self.count))
        for _ in range(self.rng.randint(3, 9)):
            if self.count >= ELEMENTS:
                break
            if depth < 6 and self.rng.random() < 0.3:
                self.box(depth + 1)
            else:
                self.control(indent + "  ")
        self.lines.append("%s</%s>" % (indent, name))

    def text(self):
        self.lines.append('\ufeff<?xml version="1.0" encoding="utf-8"?>')
        self.lines.append('<Window size="1340,750" caption="0,0,0,34" shadowattached="true" '
                          'roundcorner="4,4" mininfo="1340,750">')
        self.count = 1
        while self.count < ELEMENTS:
            self.box(1)
        self.lines.append("</Window>")
        return "\n".join(self.lines) + "\n"


def values(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        name, value = line.split()
        result[name] = float(value)
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LAUNCHER_BUILD_DIR", os.path.join(ROOT, "build"))
    exe = os.path.join(build, "bin", "bench_markup.exe")
    if not os.path.exists(exe):
        sys.exit("no %s: build first (scripts/build.sh)" % exe)
    folder = tempfile.mkdtemp(prefix="bench-markup-")
    try:
        skin = os.path.join(folder, "skin.xml")
        with open(skin, "w", encoding="utf-8") as f:
            f.write(Skin(random.Random(4118)).text())
        reference = os.path.join(folder, "reference_parse")
        xml2 = subprocess.run(["xml2-config", "--cflags", "--libs"], check=True, capture_output=True,
                              text=True).stdout.split()
        subprocess.run(["g++", "-O2", "-std=c++17", "-o", reference, os.path.join(HERE, "native", "reference_parse.cpp"),
                        "-lexpat"] + xml2, check=True)

        best = {}
        counts = {}
        for _ in range(TURNS):
            for command in ([reference, skin, str(ROUNDS)], ["wine", exe, windows_path(skin), str(ROUNDS)]):
                for name, value in values(command).items():
                    if name in ("elements", "attributes"):
                        counts.setdefault(name, set()).add(int(value))
                    else:
                        best[name] = min(best.get(name, value), value)
        if any(len(seen) != 1 for seen in counts.values()):
            sys.exit("the parsers disagree about the file: %s" % counts)

        print("skin: %d bytes, %d elements, %d attribute values"
              % (os.path.getsize(skin), counts["elements"].pop(), counts["attributes"].pop()))
        print("%-34s %10s" % ("parser", "us/parse"))
        for name, label in (("expat", "libexpat (native, stream)"), ("libxml2", "libxml2 (native, tree)"),
                            ("parse", "launcher MarkupParser"), ("parse_walk", "launcher, then every attribute"),
                            ("parse_fresh", "launcher, a new parser each time"),
                            ("fresh_pages", "fresh memory for the UTF-16 text")):
            print("%-34s %10.1f" % (label, best[name]))
        for name, label in (("build", "launcher build of the parsed skin"),
                            ("load_build", "launcher load and build")):
            print("%-34s %10.1f" % (label, best[name]))
        for ours in ("parse", "parse_walk", "parse_fresh"):
            for theirs in ("expat", "libxml2"):
                print("ratio %s / %s: %.2f" % (ours, theirs, best[ours] / best[theirs]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
