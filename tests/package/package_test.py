#!/usr/bin/env python3
"""make deb makes a Debian package of the game: both programs, the run-time
module, both manual pages, the licence and the changelog, with the libraries
the programs need as its dependencies. Two builds of one commit, in two
folders, are the same bytes, and lintian has nothing to say about them.
Unpacked, the programs reach the main menu from another folder (snail-rtm
finds its module) and man finds both pages.

    package_test.py MAKE SOURCE_DIR E2E_SCRIPT

Exit status 0 when all pass, 1 when one fails, 77 when a tool is missing
(make; dpkg-deb and dpkg-shlibdeps from dpkg-dev; file; lintian; man from
man-db; or tmux) and so something could not be checked.
"""
import filecmp
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

MAKE, SOURCE, E2E = sys.argv[1:4]
SKIPPED = 77
TOOLS = (("dpkg-deb", "dpkg-dev"), ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file"))


def make_deb(folder):
    """Starts make deb with its build in folder, as a user would type it."""
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    return subprocess.Popen([MAKE, "-C", SOURCE, "deb", "DEB_BUILD=" + folder], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(MAKE, os.X_OK):
            raise unittest.SkipTest("make not found (Debian package make)")
        missing = ["%s (Debian package %s)" % tool for tool in TOOLS if shutil.which(tool[0]) is None]
        if missing:
            raise unittest.SkipTest("not found: " + ", ".join(missing))
        cls.folder = tempfile.mkdtemp(prefix="snail-package-")
        builds = [os.path.join(cls.folder, name) for name in ("one", "two")]
        runs = [make_deb(build) for build in builds]
        for run in runs:
            output = run.communicate()[0]
            if run.returncode != 0:
                shutil.rmtree(cls.folder)
                raise RuntimeError("make deb failed:\n" + output)
        cls.debs = [glob.glob(os.path.join(build, "snail_*.deb")) for build in builds]
        cls.deb = cls.debs[0][0]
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

    def test_two_builds_of_one_commit_are_the_same_bytes(self):
        self.assertEqual([len(debs) for debs in self.debs], [1, 1], self.debs)
        self.assertEqual(os.path.basename(self.debs[0][0]), os.path.basename(self.debs[1][0]))
        self.assertTrue(filecmp.cmp(self.debs[0][0], self.debs[1][0], shallow=False),
                        "two builds differ")

    def test_lintian_has_nothing_to_say(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian not found (Debian package lintian)")
        # lintian leaves files of its own in its temporary folder: this one goes with the test.
        scratch = tempfile.mkdtemp(dir=self.folder)
        done = subprocess.run(["lintian", "--display-info", self.deb], capture_output=True,
                              text=True, env=dict(os.environ, TMPDIR=scratch))
        self.assertEqual((done.returncode, done.stdout), (0, ""), done.stderr)

    def test_package_is_a_game_that_names_the_libraries_it_needs(self):
        self.assertEqual(self.field("Package"), "snail")
        self.assertEqual(self.field("Section"), "games")
        self.assertRegex(self.field("Maintainer"), r"^The snail developers <[^@ ]+@[^@ ]+>$")
        depends = self.field("Depends")
        for library in ("libc6", "libtinfo6"):
            self.assertIn(library, depends)
        self.assertNotIn("libncursesw6", depends, "the terminal database alone draws the screen")
        self.assertIn("libasound2", self.field("Recommends"), "sound is loaded when it is there")

    def test_programs_module_pages_licence_and_changelog_are_installed(self):
        programs = self.installed("usr/games/snail") + self.installed("usr/games/snail-rtm")
        self.assertEqual(len(programs), 2, programs)
        for program in programs:
            self.assertTrue(os.access(os.path.join(self.root, program), os.X_OK), program)
        self.assertEqual(len(self.installed("usr/lib/*/snail/libsnail-rtm.so")), 1)
        self.assertEqual(self.installed("usr/share/man/man6/*"),
                         ["usr/share/man/man6/snail-rtm.6.gz", "usr/share/man/man6/snail.6.gz"])
        with open(os.path.join(self.root, "usr/share/doc/snail/copyright")) as licence:
            self.assertIn("MIT License", licence.read())
        with gzip.open(os.path.join(self.root, "usr/share/doc/snail/changelog.Debian.gz"),
                       "rt") as changelog:
            self.assertTrue(changelog.readline().startswith("snail (%s) " % self.field("Version")))

    def test_manual_page_names_both_places_of_the_module(self):
        (module,) = self.installed("usr/lib/*/snail/libsnail-rtm.so")
        with gzip.open(os.path.join(self.root, "usr/share/man/man6/snail.6.gz"), "rt") as page:
            files = page.read().split(".SH FILES", 1)[1].split(".SH ", 1)[0]
        for path in ("/usr/games/libsnail-rtm.so", "/" + module):
            self.assertIn("\n.I %s\n" % path, files)

    def test_unpacked_programs_reach_the_menu_from_another_folder(self):
        elsewhere = tempfile.mkdtemp(prefix="snail-cwd-")
        try:
            for program in ("snail-rtm", "snail"):
                path = os.path.join(self.root, "usr/games", program)
                done = subprocess.run([sys.executable, E2E, path, "menu"],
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
    # Verbose, so that a skip's reason is in the output.
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(1 if not result.wasSuccessful() else SKIPPED if result.skipped else 0)
