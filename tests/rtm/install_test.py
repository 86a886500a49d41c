#!/usr/bin/env python3
"""cmake --install puts both programs in DIR/bin, the run-time module where
snail-rtm finds it and the manual page in DIR/share/man/man6; the installed
programs reach the main menu when started from another folder."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, E2E = sys.argv[1:3]


class InstalledLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="snail-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def test_files_stand_where_they_belong(self):
        for path in ("bin/snail", "bin/snail-rtm", "lib/snail/libsnail-rtm.so",
                     "share/man/man6/snail.6"):
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, path)), path)
        for program in ("bin/snail", "bin/snail-rtm"):
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)

    def test_snail_needs_no_module_nor_shared_cxx_runtime(self):
        libraries = subprocess.run(["ldd", os.path.join(self.prefix, "bin/snail")],
                                   capture_output=True, text=True).stdout
        self.assertNotIn("libstdc++", libraries)
        self.assertNotIn("snail-rtm", libraries)

    def test_manual_page_covers_both_programs_and_keeps_the_secret(self):
        page = open(os.path.join(self.prefix, "share/man/man6/snail.6")).read()
        self.assertIn("snail-rtm", page)
        self.assertNotIn("glowbeetles", page.lower())

    def test_installed_programs_reach_the_menu_from_another_folder(self):
        elsewhere = tempfile.mkdtemp(prefix="snail-cwd-")
        try:
            for program in ("snail-rtm", "snail"):
                done = subprocess.run(
                    [sys.executable, E2E, os.path.join(self.prefix, "bin", program), "menu"],
                    cwd=elsewhere, capture_output=True, text=True, timeout=120)
                if done.returncode == 77:
                    self.skipTest(done.stdout.strip())
                self.assertEqual(done.returncode, 0, program + ": " + done.stdout + done.stderr)
        finally:
            shutil.rmtree(elsewhere)


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(1 if not result.wasSuccessful() else 77 if result.skipped else 0)
