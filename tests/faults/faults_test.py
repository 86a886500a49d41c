#!/usr/bin/env python3
"""Faults from outside, each on a pseudo-terminal of the test's own: every
signal to end ends the game at once with the terminal put back, whatever
key follows it; every signal that ends the process puts the terminal back
first; a sound device that takes nothing never holds the game; a terminal
entry that never answers still lets a signal end the game.

    faults_test.py PROGRAM CASE"""
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the source tree
from faults import MENU, Failure, Game, Skipped, check, describe, died_of, run_cases

# A game that missed its signal runs on; one that took it ends well before.
LOST_AFTER = 5
TRIES = 200


# "Draw!", each character in a colour of its own.
DRAW = re.compile(rb"D(?:\x1b\[[0-9;]*m)*r(?:\x1b\[[0-9;]*m)*a(?:\x1b\[[0-9;]*m)*w")

# Each screen: the keys that reach it from the main menu, a text it shows,
# and a key that makes it write again at once.
SCREENS = [
    ("main menu", b"", MENU, b"p"),
    ("main menu", b"", MENU, b"\x1b[B"),
    ("options", b"o", b"OMMENTATOR", b"c"),
    ("renaming", b"on", b"Rename player 1", b"a"),
    ("help", b"h", b"Moves upwards", b" "),
    ("outcome", b"sd", DRAW, b"x"),
]


def lost_signal(program):
    """TRIES tries: a signal to end, typed or sent, and at once a key that
    makes the screen write. Every one ends the game with the terminal back."""
    typed = [(b"\x03", signal.SIGINT), (b"\x1c", signal.SIGQUIT)]
    sent = [signal.SIGTERM, signal.SIGHUP]
    failures, slowest = [], 0.0
    for attempt in range(TRIES):
        screen, keys, text, redraw = SCREENS[attempt % len(SCREENS)]
        game = Game(program)
        try:
            game.wait_for(MENU)
            if keys:
                game.send(keys)
                game.wait_for(text)
            if attempt % 5 < 4:
                control, expected = typed[attempt % len(typed)]
                game.send(control + redraw)
            else:
                expected = sent[attempt % len(sent)]
                game.send(redraw * 40)  # a burst of writing, and the signal inside it
                os.kill(game.pid, expected)
            start = time.monotonic()
            status = game.ended(LOST_AFTER)
            slowest = max(slowest, time.monotonic() - start)
            if not died_of(status, expected) or not game.modes_restored():
                failures.append("try %d, %s at the %s: %s, modes %s" % (
                    attempt, expected.name, screen, describe(status),
                    "restored" if game.modes_restored() else "raw"))
        finally:
            game.close()
    print("slowest end: %.3f s" % slowest)
    check(not failures,
          "%d of %d lost or unclean:\n%s" % (len(failures), TRIES, "\n".join(failures)))


FATAL = ["SIGPIPE", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF", "SIGXCPU",
         "SIGXFSZ", "SIGBUS", "SIGSEGV", "SIGILL", "SIGFPE", "SIGABRT", "SIGSYS"]
# What xterm-256color's entry sends to leave the game's screen and show the cursor.
LEAVE_SCREEN, SHOW_CURSOR = b"\x1b[?1049l", b"\x1b[?25h"
# A sanitizer keeps its own handlers for these, which report the fault.
SANITIZED = {"SIGBUS", "SIGSEGV", "SIGFPE"}


def fatal_signals(program):
    """Each signal that ends the process: it dies of that signal, with the
    terminal's modes, screen and cursor put back."""
    with open(program, "rb") as binary:
        sanitized = b"__asan_init" in binary.read()
    failures = []
    for name in FATAL:
        if sanitized and name in SANITIZED:
            continue
        number = getattr(signal, name)
        game = Game(program)
        try:
            game.wait_for(MENU)
            shown = len(game.output)
            os.kill(game.pid, number)
            status = game.ended(LOST_AFTER)
            after = game.output[shown:]
            if not died_of(status, number):
                failures.append("%s: %s" % (name, describe(status)))
            elif not game.modes_restored():
                failures.append("%s: the terminal's modes are the game's" % name)
            elif LEAVE_SCREEN not in after or SHOW_CURSOR not in after:
                failures.append("%s: the game's screen or hidden cursor stays: %r" % (name, after))
        finally:
            game.close()
    check(not failures, "\n".join(failures))
    if sanitized:
        raise Skipped("a sanitizer's handlers answer %s" % ", ".join(sorted(SANITIZED)))


ALSA_CONFIGURATION = """pcm.!default {
  type file
  slave.pcm { type null }
  file "%s"
  format "raw"
}
"""


def race_to_a_draw(game, number):
    """A race ended at once in a draw, whose tones go to the device, and
    the key that goes back to the menu."""
    game.send(b"s")
    game.wait_for(b"Pelko")
    try:
        game.send(b"d")
        game.wait_for(DRAW, LOST_AFTER)
        game.send(b"x")
        game.wait_for(MENU, LOST_AFTER)
    except Failure as failure:
        raise Failure("race %d: the game froze at its tones (%s)" % (number, failure))


def stuck_sound(program):
    """The sound device writes to a FIFO that nobody reads: at first nobody
    even opens it, then a reader holds it open and reads nothing. The game
    plays race after race, quits, and ends by a signal as ever."""
    if ctypes.util.find_library("asound") is None:
        raise Skipped("the ALSA library is missing (Debian package libasound2)")
    folder = tempfile.mkdtemp(prefix="snail-faults-")
    try:
        fifo = os.path.join(folder, "device")
        os.mkfifo(fifo)
        configuration = os.path.join(folder, "asound.conf")
        with open(configuration, "w") as out:
            out.write(ALSA_CONFIGURATION % fifo)
        environment = {"ALSA_CONFIG_PATH": configuration}
        for reader in (False, True):
            held = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK) if reader else None
            game = Game(program, env=environment)
            try:
                game.wait_for(MENU)
                for number in range(1, 4):  # more tones than the FIFO holds
                    race_to_a_draw(game, number)
                if reader:
                    os.kill(game.pid, signal.SIGTERM)
                    status = game.ended(LOST_AFTER)
                    check(died_of(status, signal.SIGTERM), "SIGTERM: %s" % describe(status))
                else:
                    game.send(b"q")
                    status = game.ended(LOST_AFTER)
                    check(status is not None and os.WIFEXITED(status) and
                          os.WEXITSTATUS(status) == 0, "quit: %s" % describe(status))
                check(game.modes_restored(), "the terminal's modes are the game's")
            finally:
                game.close()
                if held is not None:
                    os.close(held)
    finally:
        shutil.rmtree(folder)


def broken_entry(program):
    """Terminal entries of the test's own: one that is a FIFO lets SIGTERM
    end the game at once, and otherwise gets one line and exit status 1
    within seconds, as does one that cannot move the cursor."""
    folder = tempfile.mkdtemp(prefix="snail-faults-")
    try:
        os.makedirs(os.path.join(folder, "j"))
        os.mkfifo(os.path.join(folder, "j", "junk-fifo"))
        game = Game(program, env={"TERMINFO": folder}, term="junk-fifo")
        try:
            time.sleep(0.3)
            os.kill(game.pid, signal.SIGTERM)
            status = game.ended(LOST_AFTER)
            check(died_of(status, signal.SIGTERM), "FIFO entry, SIGTERM: %s" % describe(status))
            check(game.modes_restored(), "FIFO entry: the terminal's modes changed")
        finally:
            game.close()
        expect_one_line(program, folder, "junk-fifo")
        if shutil.which("tic") is None:
            raise Skipped("tic is missing (Debian package ncurses-bin)")
        source = os.path.join(folder, "junk.src")
        with open(source, "w") as out:
            out.write("junk-nocup|no cursor addressing,\n\tcols#80, lines#25, clear=\\E[H\\E[2J,\n")
        subprocess.run(["tic", "-o", folder, source], check=True, capture_output=True)
        expect_one_line(program, folder, "junk-nocup")
    finally:
        shutil.rmtree(folder)


def expect_one_line(program, folder, term):
    game = Game(program, env={"TERMINFO": folder}, term=term)
    try:
        status = game.ended(LOST_AFTER)
        check(status is not None and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1,
              "%s: %s" % (term, describe(status)))
        lines = game.output.decode("utf-8", "replace").strip().splitlines()
        check(lines == ["snail: cannot use this terminal (TERM=%s)" % term], repr(lines))
        check(game.modes_restored(), "%s: the terminal's modes changed" % term)
    finally:
        game.close()


CASES = {"lost_signal": lost_signal, "fatal_signals": fatal_signals,
         "stuck_sound": stuck_sound, "broken_entry": broken_entry}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv))
