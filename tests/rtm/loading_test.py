#!/usr/bin/env python3
"""snail-rtm loads a module that fits and refuses every other: one line on
stderr naming the path and the one reason, exit status 127, nothing on the
terminal, and none of the refused module's code run. It never looks in the
current folder or a library search path, never loads a module that others
than root and its own user could have changed, and what it runs is what it
checked, whatever happens to the file meanwhile."""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "faults"))
sys.dont_write_bytecode = True  # nothing left in the source tree
import faults  # noqa: E402

(PROGRAM, MODULE_FOLDER, MODULE, NO_ENTRY, OTHER_VERSION, SMALL_TABLE, EMPTY_SLOTS,
 OTHER_INTERFACE, FINGERPRINT, OTHER_FINGERPRINT, MARKER, WRONG_ENTRY, NO_NOTE, NULL_TABLE,
 OTHER_KEYS, OTHER_KEYS_FINGERPRINT, REWORDED_FINGERPRINT, PACKED,
 LOAD_MODULE) = sys.argv[1:20]
NAME = "libsnail-rtm.so"
FAREWELL = b"Thanks for playing!"


def copy(source):
    def make(path):
        shutil.copy(source, path)
    make.module = source
    return make


def text(path):
    with open(path, "w") as out:
        out.write("this is no module\n")


def loaded_length(path):
    """Bytes from the start of a 64-bit ELF file to the end of its last
    loadable segment (what follows, debug data, is never mapped)."""
    with open(path, "rb") as module:
        header = module.read(64)
        phoff, = struct.unpack_from("=Q", header, 32)
        phentsize, phnum = struct.unpack_from("=HH", header, 54)
        module.seek(phoff)
        table = module.read(phentsize * phnum)
    end = 0
    for at in range(0, len(table), phentsize):
        kind, _, offset, _, _, size = struct.unpack_from("=IIQQQQ", table, at)
        if kind == 1:  # PT_LOAD
            end = max(end, offset + size)
    return end


def truncated(path):
    shutil.copy(MODULE, path)
    os.truncate(path, loaded_length(path) * 4 // 10)


def patched(offset, value):
    """The real module with one byte of its ELF header changed."""
    def make(path):
        shutil.copy(MODULE, path)
        with open(path, "r+b") as module:
            module.seek(offset)
            old = module.read(1)[0]
            module.seek(offset)
            module.write(bytes([value if value != old else value + 1]))
    return make


# Each case: what stands where the module belongs, and words of the line.
# Every module here but other_interface has a constructor that would leave
# the marker.
REFUSALS = {
    "missing": (None, ["not found"]),
    "text_file": (text, ["not a loadable module", "not an ELF file"]),
    "fifo": (os.mkfifo, ["not a loadable module", "not a regular file"]),
    "folder": (os.mkdir, ["not a loadable module", "not a regular file"]),
    "truncated": (truncated, ["not a loadable module", "truncated"]),
    "other_word_size": (patched(4, 1), ["not a loadable module", "word size"]),  # EI_CLASS
    "other_machine": (patched(18, 0x28), ["not a loadable module", "another machine"]),
    "no_entry": (copy(NO_ENTRY), ["not this program's module", "no entry"]),
    "wrong_entry": (copy(WRONG_ENTRY), ["not this program's module", "no entry"]),
    "no_note": (copy(NO_NOTE), ["not this program's module", "no snail note"]),
    "null_table": (copy(NULL_TABLE), ["not this program's module", "gives no table"]),
    "other_keys": (copy(OTHER_KEYS),
                   ["another interface", OTHER_KEYS_FINGERPRINT, FINGERPRINT]),
    "other_version": (copy(OTHER_VERSION), ["another version"]),
    "other_interface": (copy(OTHER_INTERFACE),
                        ["another interface", OTHER_FINGERPRINT, FINGERPRINT]),
    "small_table": (copy(SMALL_TABLE), ["entry table is too small"]),
    "empty_slots": (copy(EMPTY_SLOTS), ["entry table has empty slots"]),
}


class Loading(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="snail-rtm-")
        self.folder = os.path.join(self.root, "program")
        self.program = os.path.join(self.folder, "snail-rtm")
        os.mkdir(self.folder)
        shutil.copy(PROGRAM, self.program)
        # The current folder holds a module where a careless loader would look.
        self.cwd = os.path.join(self.root, "cwd", "here")
        os.makedirs(os.path.join(self.root, "cwd", "lib", "snail"))
        os.makedirs(self.cwd)
        shutil.copy(MARKER, os.path.join(self.cwd, NAME))
        shutil.copy(MARKER, os.path.join(self.root, "cwd", "lib", "snail", NAME))
        self.mark = os.path.join(self.root, "mark")

    def tearDown(self):
        shutil.rmtree(self.root)

    def module_path(self, installed=False):
        folder = os.path.join(self.folder, MODULE_FOLDER) if installed else self.folder
        return os.path.normpath(os.path.join(folder, NAME))

    def run_program(self, program=None):
        environment = dict(os.environ, LD_LIBRARY_PATH=".", SNAIL_RTM_MARKER=self.mark)
        done = subprocess.run([program or self.program], cwd=self.cwd, env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertFalse(os.path.exists(self.mark), "a module from the current folder ran")
        return done

    def expect_refusal(self, words, program=None):
        done = self.run_program(program)
        self.assertEqual(done.returncode, 127, done.stderr)
        self.assertEqual(done.stdout, b"", "nothing reaches the terminal")
        lines = done.stderr.decode("utf-8").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("snail-rtm: cannot load the run-time module"), lines[0])
        for word in words:
            self.assertIn(word, lines[0])
        return lines[0]

    def test_refusals(self):
        for name, (make, words) in REFUSALS.items():
            with self.subTest(name):
                if make is not None:
                    make(self.module_path())
                line = self.expect_refusal(words)
                if name == "missing":
                    self.assertIn(self.module_path() + " nor " + self.module_path(True), line)
                else:
                    self.assertIn(self.module_path() + ": ", line)
                path = self.module_path()
                if os.path.isdir(path):
                    os.rmdir(path)
                elif os.path.lexists(path):
                    os.remove(path)

    def test_refused_modules_leave_the_marker_when_run(self):
        # Proof that the marker would show it had the program run any of
        # them: loaded by another program, each one's constructor leaves it
        # (all but the real module built on another boundary).
        for name, (make, _) in REFUSALS.items():
            if getattr(make, "module", OTHER_INTERFACE) == OTHER_INTERFACE:
                continue
            with self.subTest(name):
                subprocess.run([LOAD_MODULE, make.module], check=True, timeout=20,
                               env=dict(os.environ, SNAIL_RTM_MARKER=self.mark))
                self.assertTrue(os.path.exists(self.mark))
                os.remove(self.mark)

    def test_fingerprint_covers_the_contract(self):
        # Another text for one key makes another fingerprint; reworded
        # comments do not.
        self.assertNotEqual(OTHER_KEYS_FINGERPRINT, FINGERPRINT)
        self.assertEqual(REWORDED_FINGERPRINT, FINGERPRINT)

    def test_places_others_can_change_are_refused(self):
        # (what is changed, its mode, its owner, words of the line)
        cases = [
            ("file", 0o666, None, "the file is writable by anyone"),
            ("file", 0o664, None, "the file is writable by its group"),
            ("folder", 0o777, None, "%s is writable by anyone"),
            ("folder", 0o775, None, "%s is writable by its group"),
            ("above", 0o757, None, "%s is writable by anyone"),
        ]
        if os.geteuid() == 0:
            cases += [("folder", 0o777, 65534, "%s is owned by user 65534"),
                      ("file", 0o644, 65534, "the file is owned by user 65534")]
        for what, mode, owner, words in cases:
            with self.subTest("%s %o %s" % (what, mode, owner)):
                shutil.copy(MODULE, self.module_path())
                place = {"file": self.module_path(), "folder": self.folder,
                         "above": self.root}[what]
                before = os.stat(place)
                os.chmod(place, mode)
                if owner is not None:
                    os.chown(place, owner, -1)
                try:
                    words = words % place if "%s" in words else words
                    self.expect_refusal(["not trusted: " + words])
                finally:
                    os.chown(place, before.st_uid, -1)
                    os.chmod(place, before.st_mode & 0o7777)
                    os.remove(self.module_path())

    def test_sticky_folder_above_is_fine(self):
        # Others may add names to a folder like /tmp, but not rename ours.
        os.chmod(self.root, 0o1777)
        shutil.copy(MODULE, self.module_path())
        done = self.run_program()
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stderr, b"snail: needs a terminal\n")

    def test_module_swapped_while_starting(self):
        # The file is replaced by a truncated one and back, again and again,
        # while the program starts: each start loads the one it checked or
        # refuses it, and none dies.
        good, bad = os.path.join(self.root, "good"), os.path.join(self.root, "bad")
        shutil.copy(MODULE, self.module_path())
        stop = threading.Event()

        def swap():
            while not stop.is_set():
                for source in (bad, good):
                    shutil.copy(MODULE, source)
                    if source == bad:
                        os.truncate(source, loaded_length(source) * 4 // 10)
                    os.rename(source, self.module_path())
        swapper = threading.Thread(target=swap)
        swapper.start()
        outcomes = {}
        try:
            for _ in range(600):
                done = self.run_program()
                outcome = (done.returncode, done.stderr.split(b":")[-1].strip()[:40])
                outcomes[outcome] = outcomes.get(outcome, 0) + 1
        finally:
            stop.set()
            swapper.join()
        allowed = {(1, b"needs a terminal"), (127, b"a segment lies beyond its end)")}
        self.assertTrue(set(outcomes) <= allowed, outcomes)

    def test_module_changed_under_the_running_game(self):
        # Truncated, then rewritten, while the game plays: it plays on, and
        # quits as ever.
        shutil.copy(MODULE, self.module_path())
        for change in ("truncate", "rewrite"):
            with self.subTest(change):
                game = faults.Game(self.program)
                try:
                    game.wait_for(faults.MENU)
                    if change == "truncate":
                        os.truncate(self.module_path(), 4096)
                    else:
                        with open(self.module_path(), "r+b") as module:
                            module.write(b"\xcc" * os.path.getsize(MODULE))
                    game.send(b"\x1b[B")  # Down: new code of the module runs
                    game.send(b"q")
                    status = game.ended(10)
                    self.assertIsNotNone(status, "the game is stuck")
                    self.assertTrue(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0,
                                    faults.describe(status))
                    self.assertIn(FAREWELL, game.output)
                    self.assertTrue(game.modes_restored())
                finally:
                    game.close()
                shutil.copy(MODULE, self.module_path())

    def test_other_version_names_both(self):
        shutil.copy(OTHER_VERSION, self.module_path())
        line = self.expect_refusal([])
        found = re.search(r"module is version (\d+), this program needs version (\d+)$", line)
        self.assertTrue(found, line)
        self.assertEqual(int(found.group(1)), int(found.group(2)) + 1)

    def test_names_from_outside_are_made_safe(self):
        folder = os.path.join(self.root.encode(), b"snail-\x1b]2;owned\x07-\x1b[31m-\xff-\xc3\xa9")
        os.mkdir(folder)
        program = os.path.join(folder, b"snail-rtm")
        shutil.copy(PROGRAM, program)
        for make in (None, text):
            with self.subTest("found" if make else "missing"):
                if make:
                    make(os.path.join(folder, NAME.encode()))
                line = self.expect_refusal(["snail-?]2;owned?-?[31m-?-\u00e9"], program)
                self.assertIsNone(re.search("[\x00-\x1f\x7f-\x9f]", line), line)

    def test_module_that_fits_is_loaded(self):
        # Without a terminal the module's console says so: proof that it runs.
        for module, installed in ((MODULE, False), (MODULE, True), (PACKED, False)):
            with self.subTest(("installed" if installed else "beside") +
                              (" packed" if module == PACKED else "")):
                if module == "none":
                    self.skipTest("the linker cannot pack relative relocations")
                os.makedirs(os.path.dirname(self.module_path(installed)), exist_ok=True)
                shutil.copy(module, self.module_path(installed))
                done = self.run_program()
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr, b"snail: needs a terminal\n")
                os.remove(self.module_path(installed))


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(faults.SKIP if result.skipped else 0)
