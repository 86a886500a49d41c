#!/usr/bin/env python3
"""snail-rtm refuses a module it cannot use: one line on stderr naming the
path and the reason, exit status 127, and nothing written to the terminal."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM, OTHER_VERSION, NO_ENTRY = sys.argv[1:4]
MODULE = "libsnail-rtm.so"


class LoadingFailures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="snail-rtm-")
        self.program = os.path.join(self.folder, "snail-rtm")
        shutil.copy(PROGRAM, self.program)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def run_program(self):
        # Started from another folder, which must never be searched.
        elsewhere = tempfile.mkdtemp(prefix="snail-cwd-")
        try:
            shutil.copy(OTHER_VERSION, os.path.join(elsewhere, MODULE))
            done = subprocess.run([self.program], cwd=elsewhere, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=20)
        finally:
            shutil.rmtree(elsewhere)
        return done

    def expect_refusal(self, *words):
        done = self.run_program()
        self.assertEqual(done.returncode, 127)
        self.assertEqual(done.stdout, b"", "nothing reaches the terminal")
        lines = done.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("snail-rtm: "), lines[0])
        for word in words:
            self.assertIn(word, lines[0])
        return lines[0]

    def put_module(self, source):
        shutil.copy(source, os.path.join(self.folder, MODULE))

    def test_missing_module_names_the_places_tried(self):
        line = self.expect_refusal("not found", os.path.join(self.folder, MODULE),
                                   os.path.normpath(os.path.join(self.folder, "..", "lib",
                                                                 "snail", MODULE)))
        self.assertNotIn("snail-cwd-", line)

    def test_file_that_is_no_shared_object(self):
        with open(os.path.join(self.folder, MODULE), "w") as f:
            f.write("this is not a shared object\n")
        self.expect_refusal(os.path.join(self.folder, MODULE), "not a loadable shared object")

    def test_module_of_another_version(self):
        self.put_module(OTHER_VERSION)
        self.expect_refusal(os.path.join(self.folder, MODULE), "version 2", "needs version 1")

    def test_module_without_entry_point(self):
        self.put_module(NO_ENTRY)
        self.expect_refusal(os.path.join(self.folder, MODULE), "no entry point")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
