#!/usr/bin/env python3
"""cpack -G DEB makes a Debian package of the build: both programs, the
run-time module, both manual pages and the licence, with the libraries the
programs need as its dependencies. Unpacked, the programs reach the main menu from another
folder (snail-rtm finds its module) and man finds both pages.

    package_test.py CPACK BUILD_DIR E2E_SCRIPT

Exit status 0 when all pass, 1 when one fails, 77 when a tool is missing
(dpkg-deb and dpkg-shlibdeps from dpkg-dev, man from man-db, or tmux) and so
something could not be checked.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CPACK, BUILD, E2E = sys.argv[1:4]
SKIPPED = 77


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [tool for tool in ("dpkg-deb", "dpkg-shlibdeps") if shutil.which(tool) is None]
        if missing:
            raise unittest.SkipTest("%s not found (Debian package dpkg-dev)" % ", ".join(missing))
        cls.folder = tempfile.mkdtemp(prefix="snail-package-")
        done = subprocess.run([CPACK, "-G", "DEB", "--config",
                               os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.folder],
                              capture_output=True, text=True)
        if done.returncode != 0:
            shutil.rmtree(cls.folder)
            raise RuntimeError("cpack failed:\n" + done.stdout + done.stderr)
        (cls.deb,) = glob.glob(os.path.join(cls.folder, "snail_*.deb"))
        cls.root = os.path.join(cls.folder, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def installed(self, pattern):
        """The package's files (not folders) that match, relative to the root."""
        return sorted(os.path.relpath(path, self.root)
                      for path in glob.glob(os.path.join(self.root, pattern), recursive=True)
                      if os.path.isfile(path))

    def test_package_is_a_game_that_names_the_libraries_it_needs(self):
        self.assertEqual(self.field("Package"), "snail")
        self.assertEqual(self.field("Section"), "games")
        depends = self.field("Depends")
        for library in ("libc6", "libtinfo6"):
            self.assertIn(library, depends)
        self.assertNotIn("libncursesw6", depends, "the terminal database alone draws the screen")
        self.assertIn("libasound2", self.field("Recommends"), "sound is loaded when it is there")

    def test_programs_module_pages_and_licence_are_installed(self):
        programs = self.installed("usr/*/snail") + self.installed("usr/*/snail-rtm")
        self.assertEqual(len(programs), 2, programs)
        self.assertEqual(os.path.dirname(programs[0]), os.path.dirname(programs[1]),
                         "both programs in one folder")
        for program in programs:
            self.assertTrue(os.access(os.path.join(self.root, program), os.X_OK), program)
        self.assertEqual(len(self.installed("usr/lib/**/libsnail-rtm.so")), 1)
        for page in ("snail.6", "snail-rtm.6"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, "usr/share/man/man6", page)),
                            page)
        with open(os.path.join(self.root, "usr/share/doc/snail/copyright")) as licence:
            self.assertIn("MIT License", licence.read())

    def test_unpacked_programs_reach_the_menu_from_another_folder(self):
        elsewhere = tempfile.mkdtemp(prefix="snail-cwd-")
        try:
            for program in ("snail-rtm", "snail"):
                (path,) = self.installed("usr/*/" + program)
                done = subprocess.run([sys.executable, E2E, os.path.join(self.root, path), "menu"],
                                      cwd=elsewhere, capture_output=True, text=True, timeout=120)
                if done.returncode == SKIPPED:
                    self.skipTest(done.stdout.strip())
                self.assertEqual(done.returncode, 0, program + ": " + done.stdout + done.stderr)
        finally:
            shutil.rmtree(elsewhere)

    def test_man_finds_both_pages_and_reads_them_without_warnings(self):
        if shutil.which("man") is None:
            self.skipTest("man not found (Debian package man-db)")
        manuals = os.path.join(self.root, "usr/share/man")
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for name in ("snail", "snail-rtm"):
            done = subprocess.run(["man", "--warnings", "-M", manuals, name], env=env,
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, name + ": " + done.stderr)
            self.assertEqual(done.stderr, "", name + ": warnings")
            for heading in ("SYNOPSIS", "EXIT STATUS", "ENVIRONMENT", "COPYRIGHT"):
                self.assertIn(heading, done.stdout, name)
            self.assertIn("snail-rtm", done.stdout)


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(1 if not result.wasSuccessful() else SKIPPED if result.skipped else 0)
