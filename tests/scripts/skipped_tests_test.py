#!/usr/bin/env python3
"""scripts/skipped-tests.py names each test that skipped once, by program, name and reason, from
the XML reports of a run's test programs; a program run again writes a report of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "skipped-tests.py")

# As gtest writes it: a test that ran, one that skipped, one that failed.
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="3" failures="1" disabled="0" errors="0" time="0.5" name="AllTests">
  <testsuite name="DiskErrorsTest" tests="3" failures="1" disabled="0" skipped="1" errors="0" time="0.5">
    <testcase name="Ran" status="run" result="completed" time="0.02" classname="DiskErrorsTest" />
    <testcase name="FullDisk" status="run" result="skipped" time="0.01" classname="DiskErrorsTest">
      <skipped message="/src/tests/app/disk_errors_test.cpp:60&#x0A;no such disk in this run"><![CDATA[/src/tests/app/disk_errors_test.cpp:60
no such disk in this run]]></skipped>
    </testcase>
    <testcase name="Failed" status="run" result="completed" time="0.01" classname="DiskErrorsTest">
      <failure message="a.cpp:3&#x0A;Failed" type=""><![CDATA[a.cpp:3
Failed]]></failure>
    </testcase>
  </testsuite>
  <testsuite name="Players/Box" tests="1" failures="0" disabled="0" skipped="1" errors="0" time="0.5">
    <testcase name="Shows/en_158" value_param="L&quot;en&quot;" status="run" result="skipped" time="0" classname="Players/Box">
      <skipped message=""><![CDATA[]]></skipped>
    </testcase>
  </testsuite>
</testsuites>
"""


class SkippedTestsTest(unittest.TestCase):
    def listing(self, reports):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in reports.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, folder], stdout=subprocess.PIPE, text=True, check=True)
        return done.stdout.replace(folder, "FOLDER")

    def test_each_skipped_test_is_named_once(self):
        self.assertEqual(self.listing({"app_tests.xml": REPORT, "app_tests_1.xml": REPORT}),
                         "2 test(s) skipped:\n"
                         "  app_tests: DiskErrorsTest.FullDisk (no such disk in this run)\n"
                         "  app_tests: Players/Box.Shows/en_158\n")

    def test_nothing_is_said_when_none_skipped(self):
        self.assertEqual(self.listing({"app_tests.xml": REPORT.replace('result="skipped"', 'result="completed"')
                                       .replace("<skipped", "<x").replace("</skipped>", "</x>")}), "")

    def test_a_report_cut_short_is_named(self):
        self.assertIn("a test program's report could not be read: FOLDER/windows_main_tests.xml",
                      self.listing({"windows_main_tests.xml": REPORT[:300]}))


if __name__ == "__main__":
    unittest.main()
