#!/usr/bin/env python3
"""cmake --install puts both programs in DIR/bin, the run-time module where
snail-rtm finds it and the manual page in DIR/share/man/man6; the installed
programs reach the main menu when started from another folder. A build
configured as a distribution's (programs in games) installs and plays too.

    install_test.py BUILD SOURCE E2E"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE, E2E = sys.argv[1:4]
MODULE = "libsnail-rtm.so"
SKIP = 77  # a part that cannot run here makes the whole test skipped


def install(build, prefix):
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)


def reaches_menu(test, program):
    """Started from another folder, the program shows its main menu."""
    elsewhere = tempfile.mkdtemp(prefix="snail-cwd-")
    try:
        done = subprocess.run([sys.executable, E2E, program, "menu"], cwd=elsewhere,
                              capture_output=True, text=True, timeout=120)
        if done.returncode == SKIP:
            test.skipTest(done.stdout.strip() or "the terminal test cannot run here")
        test.assertEqual(done.returncode, 0, program + ": " + done.stdout + done.stderr)
    finally:
        shutil.rmtree(elsewhere)


class InstalledLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="snail-install-")
        install(BUILD, cls.prefix)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def path(self, name):
        return os.path.join(self.prefix, name)

    def test_files_stand_where_they_belong(self):
        for name in ("bin/snail", "bin/snail-rtm", "lib/snail/" + MODULE, "share/man/man6/snail.6"):
            self.assertTrue(os.path.isfile(self.path(name)), name)
        for program in ("bin/snail", "bin/snail-rtm"):
            self.assertTrue(os.access(self.path(program), os.X_OK), program)

    def test_no_shared_cxx_runtime_and_snail_needs_no_module(self):
        for name in ("bin/snail", "bin/snail-rtm", "lib/snail/" + MODULE):
            libraries = subprocess.run(["ldd", self.path(name)], capture_output=True,
                                       text=True).stdout
            self.assertNotIn("libstdc++", libraries, name)
            self.assertNotIn("libgcc_s", libraries, name)
            if name == "bin/snail":
                self.assertNotIn("snail-rtm", libraries)

    def test_module_exports_its_entry_only(self):
        symbols = subprocess.run(["nm", "-D", "--defined-only", self.path("lib/snail/" + MODULE)],
                                 capture_output=True, text=True, check=True).stdout.split()
        self.assertEqual(symbols[2::3], ["snail_runtime_entry"], symbols)

    def test_manual_page_covers_both_programs_and_keeps_the_secret(self):
        page = open(self.path("share/man/man6/snail.6")).read()
        self.assertIn("snail-rtm", page)
        self.assertNotIn("glowbeetles", page.lower())

    def test_installed_programs_reach_the_menu_from_another_folder(self):
        for program in ("bin/snail-rtm", "bin/snail"):
            reaches_menu(self, self.path(program))


class DistributionLayout(unittest.TestCase):
    """Configured with the programs in games and libraries in lib/games, as
    a distribution may: snail-rtm still finds its module."""

    def test_programs_in_games_and_module_found(self):
        work = tempfile.mkdtemp(prefix="snail-games-")
        try:
            build, prefix = os.path.join(work, "build"), os.path.join(work, "prefix")
            for command in (["cmake", "-S", SOURCE, "-B", build, "-DSNAIL_TESTS=OFF",
                             "-DCMAKE_INSTALL_BINDIR=games", "-DCMAKE_INSTALL_LIBDIR=lib/games"],
                            ["cmake", "--build", build, "--parallel", "4", "--target", "snail",
                             "snail-rtm"]):
                done = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, " ".join(command) + "\n" + done.stdout
                                 + done.stderr)
            install(build, prefix)
            for name in ("games/snail", "games/snail-rtm", "lib/games/snail/" + MODULE):
                self.assertTrue(os.path.isfile(os.path.join(prefix, name)), name)
            self.assertFalse(os.path.exists(os.path.join(prefix, "bin")))
            reaches_menu(self, os.path.join(prefix, "games", "snail-rtm"))
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIP if result.skipped else 0)
