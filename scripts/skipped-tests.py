#!/usr/bin/env python3
"""Names the tests that skipped in a test run (scripts/test.sh), from the XML reports the test
programs wrote into a folder (GTEST_OUTPUT=xml:<folder>/):

    skipped-tests.py FOLDER

prints, when any skipped, "N test(s) skipped:" and one line per test, "  program: Suite.Test
(why)", each test once however many times it ran (CTest's --repeat). Prints nothing when none
skipped. A report that cannot be read (a program ended while it wrote it) is named."""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ElementTree


def skipped_in(report):
    """(program, test, why) of each test the report says skipped."""
    # A program run again writes <program>_1.xml, <program>_2.xml, ...
    program = re.sub(r"_\d+$", "", os.path.splitext(os.path.basename(report))[0])
    for case in ElementTree.parse(report).iter("testcase"):
        skip = case.find("skipped")
        if case.get("result") == "skipped" or skip is not None:
            lines = (skip.get("message", "") if skip is not None else "").strip().splitlines()
            yield program, "%s.%s" % (case.get("classname"), case.get("name")), lines[-1] if lines else ""


def main():
    found = {}
    for report in sorted(glob.glob(os.path.join(sys.argv[1], "*.xml"))):
        try:
            for program, test, why in skipped_in(report):
                found.setdefault((program, test), why)
        except (ElementTree.ParseError, OSError) as error:
            print("a test program's report could not be read: %s (%s)" % (report, error))
    if found:
        print("%d test(s) skipped:" % len(found))
        for (program, test), why in sorted(found.items()):
            print("  %s: %s%s" % (program, test, " (%s)" % why if why else ""))


if __name__ == "__main__":
    main()
