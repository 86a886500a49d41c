#!/usr/bin/env python3
"""End-to-end tests of the game in a real terminal: tmux runs the program,
the test types keys and reads the screen back.

    snail_e2e.py PROGRAM [CASE ...]

PROGRAM is the executable under test. Without CASE every case runs. Exit
status 0 when all pass, 1 when one fails, 77 when tmux is missing or a case
could not run (skipped). Each pane's tmux server has its socket in a folder of
its own, and the folder goes with the pane: a run leaves nothing behind.
"""

import atexit
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

FAREWELL = "Thanks for playing! Why not see if you can activate SECRET mode?"
DEADLINE = 15.0  # seconds to wait for any expected screen

# Terminal colour numbers (curses order) of the game's colours used below.
CYAN, MAGENTA, YELLOW, WHITE = 6, 5, 3, 7


class Failure(Exception):
    pass


class Skipped(Exception):
    """A case that cannot run here, for want of a tool."""


def check(condition, message):
    if not condition:
        raise Failure(message)


class Pane:
    """A program running in a private tmux server, one window, one pane."""

    open_panes = set()  # closed at the latest when the run ends

    def __init__(self, program, args=(), width=80, height=25, term="tmux-256color", shell=False):
        self.dir = tempfile.mkdtemp(prefix="snail-e2e-")
        Pane.open_panes.add(self)
        self.socket = os.path.join(self.dir, "tmux")
        self.status_file = os.path.join(self.dir, "status")
        self.stty_file = os.path.join(self.dir, "stty")
        wrapper = os.path.join(self.dir, "run.sh")
        with open(wrapper, "w") as out:
            out.write("export TERM=%s LANG=C.UTF-8 LC_ALL=C.UTF-8\n" % term)
            if shell:
                # An interactive shell with job control, for Ctrl-Z and fg.
                out.write("export PS1='$ '\nexec bash --norc --noprofile -i\n")
            else:
                # A caught (not ignored) SIGINT: the program gets the default
                # action back, and this wrapper lives on to report the status.
                out.write("trap 'true' INT\n")
                out.write('"$@"\nstatus=$?\n')
                out.write('stty -a > %s\n' % self.stty_file)
                out.write('echo "[exit $status]"\necho $status > %s\n' % self.status_file)
                out.write("exec sleep 600\n")
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "e2e",
                  "sh " + wrapper + " " + " ".join(quote(a) for a in (program,) + tuple(args)))

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise Failure("tmux %s: %s" % (args[0], result.stderr.strip()))
        return result.stdout

    def close(self):
        """Ends the server and everything in it; the socket goes with the folder."""
        if self not in Pane.open_panes:
            return
        Pane.open_panes.discard(self)
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "e2e", *keys)

    def bytes(self, data):
        """Sends raw bytes, as a terminal sends them for one key."""
        self.tmux("send-keys", "-t", "e2e", "-H", *["%02x" % b for b in data])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))

    def info(self, name):
        return self.tmux("display-message", "-p", "-t", "e2e", "#{%s}" % name).strip()

    def rows(self):
        """The pane's rows, 1-based (rows()[1] is row 1), padded to its width."""
        width = int(self.info("pane_width"))
        lines = self.tmux("capture-pane", "-p", "-t", "e2e").split("\n")
        height = int(self.info("pane_height"))
        lines = (lines + [""] * height)[:height]
        return [""] + [line.ljust(width) for line in lines]

    def cells(self, dim=False):
        """Per row, the cells as (character, foreground, background, bold),
        with dim last when asked for; colours are terminal numbers, None for
        the default."""
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e")
        return [[]] + parse_sgr(text, dim)

    def wait(self, predicate, what):
        """Polls the screen until predicate(rows) holds."""
        deadline = time.monotonic() + DEADLINE
        while True:
            rows = self.rows()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s; screen:\n%s" % (what, "\n".join(rows[1:])))
            time.sleep(0.05)

    def wait_text(self, row, column, text):
        return self.wait(lambda rows: at(rows, row, column, len(text)) == text,
                         "%r at row %d, column %d" % (text, row, column))

    def wait_exit(self):
        deadline = time.monotonic() + DEADLINE
        while not os.path.exists(self.status_file) or not open(self.status_file).read().strip():
            if time.monotonic() > deadline:
                raise Failure("the program did not end; screen:\n%s" % "\n".join(self.rows()[1:]))
            time.sleep(0.05)
        self.wait(lambda rows: any(r.startswith("[exit ") for r in rows), "the exit line")
        return int(open(self.status_file).read())

    def program_pid(self):
        """The program's process: the only child of the pane's shell."""
        shell = int(self.info("pane_pid"))
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            with open("/proc/%d/task/%d/children" % (shell, shell)) as children:
                pids = children.read().split()
            if pids:
                return int(pids[0])
            time.sleep(0.05)
        raise Failure("no program process")


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def at(rows, row, column, length):
    return rows[row][column - 1:column - 1 + length]


def parse_sgr(text, with_dim=False):
    rows = []
    fg, bg, bold, dim = None, None, False, False
    for line in text.split("\n"):
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;]*m)", line):
            if not piece.startswith("\x1b["):
                cells.extend((c, fg, bg, bold) + ((dim,) if with_dim else ()) for c in piece)
                continue
            params = [int(p) if p else 0 for p in piece[2:-1].split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg, bg, bold, dim = None, None, False, False
                elif p == 1:
                    bold = True
                elif p == 2:
                    dim = True
                elif p == 22:
                    bold, dim = False, False
                elif 30 <= p <= 37:
                    fg = p - 30
                elif p == 39:
                    fg = None
                elif 40 <= p <= 47:
                    bg = p - 40
                elif p == 49:
                    bg = None
                elif 90 <= p <= 97:
                    fg = p - 90 + 8
                elif 100 <= p <= 107:
                    bg = p - 100 + 8
                elif p in (38, 48) and i + 1 < len(params):
                    value = params[i + 2] if params[i + 1] == 5 and i + 2 < len(params) else None
                    if p == 38:
                        fg = value
                    else:
                        bg = value
                    i += 2 if params[i + 1] == 5 else 4
                i += 1
        rows.append(cells)
    return rows


MENU_ITEMS = [(15, "START!"), (17, "PLAYERS: 1"), (18, "OPTIONS"), (19, "HELP"), (21, "QUIT")]


def pointer_row(rows, top=0, left=0):
    """The board's row of the menu's pointer; top and left are the terminal's
    lines and columns before the board."""
    found = [row for row, _ in MENU_ITEMS if at(rows, top + row, left + 32, 3) == "_@/"]
    return found[0] if len(found) == 1 else None


def menu_shown(rows, top=0, left=0):
    return all(at(rows, top + row, left + 36, len(item)) == item for row, item in MENU_ITEMS)


def wait_menu(pane, pointer=15, top=0, left=0):
    return pane.wait(lambda rows: menu_shown(rows, top, left) and pointer_row(rows, top, left) == pointer,
                     "the menu with its pointer on row %d" % pointer)


def check_restored(pane, status):
    """After the run: the user's screen, modes, cursor and colours are back."""
    check(pane.wait_exit() == status, "exit status %s, expected %d" % (open(pane.status_file).read().strip(), status))
    modes = open(pane.stty_file).read().split()
    for mode in ("echo", "icanon", "isig", "icrnl"):
        check(mode in modes, "terminal mode %s not restored: %s" % (mode, " ".join(modes)))
    check(pane.info("alternate_on") == "0", "still on the alternate screen")
    check(pane.info("cursor_flag") == "1", "cursor still hidden")
    for row in pane.cells():
        text = "".join(c[0] for c in row)
        if text.startswith("[exit "):
            colours = {(c[1], c[2], c[3]) for c in row if c[0] != " "}
            check(colours == {(None, None, False)}, "colours not restored: %s" % colours)


def screen_seen(pane):
    """The rows and cells the player sees now, to compare with later."""
    return pane.rows(), pane.cells()


def check_last_screen(pane, seen, farewell=FAREWELL):
    """After the farewell, on the terminal's own screen: rows 1 to 22 as the
    player last saw them (seen), characters and colours, the farewell on row
    23 in bright white, every cell of the board's 80 columns on black, and the
    exit line on row 24."""
    seen_rows, seen_cells = seen
    rows, cells = pane.rows(), pane.cells()
    blank = (" ", None, None, False)

    def looks(row_cells):  # what shows of each cell: a blank's background only
        row_cells = (row_cells + [blank] * 80)[:80]
        return [c if c[0] != " " else (" ", c[2]) for c in row_cells]

    screen = "\n".join(rows[1:])
    for row in range(1, 23):
        check(rows[row][:80] == seen_rows[row][:80],
              "row %d is %r, the player saw %r; screen:\n%s" % (row, rows[row], seen_rows[row], screen))
        check(looks(cells[row]) == looks(seen_cells[row]), "row %d's colours changed" % row)
    check(rows[23][:80].rstrip() == farewell, "row 23 is %r; screen:\n%s" % (rows[23], screen))
    for column, cell in enumerate(looks(cells[23]), 1):
        want = (WHITE + 8, 0, False) if cell[0] != " " else (0,)
        check(cell[1:] == want, "farewell cell %d shows %s" % (column, cell))
    check(rows[24].startswith("[exit 0]"), "row 24 is %r" % rows[24])


# ---- The cases

def case_menu(program):
    """The menu at start: items, pointer, colours by name, black background."""
    for term, sixteen in (("tmux-256color", True), ("screen", False)):
        pane = Pane(program, term=term)
        try:
            wait_menu(pane)
            cells = pane.cells()

            def look(row, column):
                _, fg, bg, bold = cells[row][column - 1]
                return fg, bg, bold

            def named(base, bright):  # what the terminal shows for a colour by name
                if sixteen:
                    return base + (8 if bright else 0), 0, False
                return base, 0, bright

            expected = {(15, 32): named(CYAN, False),    # pointer "_" in colour 3
                        (15, 33): named(YELLOW, True),   # "@" in colour 14
                        (15, 36): named(CYAN, False),    # hotkey "S" in colour 3
                        (15, 37): named(YELLOW, True),   # "TART!" in colour 14
                        (21, 36): named(CYAN, False),
                        (21, 37): named(YELLOW, True)}
            for (row, column), want in expected.items():
                check(look(row, column) == want, "%s: cell %d,%d shows %s, expected %s"
                      % (term, row, column, look(row, column), want))
            for row in range(1, 26):
                for column in range(1, 81):
                    check(look(row, column)[1] == 0, "%s: cell %d,%d not on black" % (term, row, column))
        finally:
            pane.close()


def case_cursor_keys(program):
    """Down and Up move the pointer; keypad and application-mode arrows count,
    other keys' sequences are never read as letters."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("Down")
        wait_menu(pane, 17)
        pane.keys("Up")
        wait_menu(pane, 15)
        pane.keys("Up")
        wait_menu(pane, 21)
        pane.bytes(b"\x1bOB")  # Down in application cursor mode, as keypads send it too
        wait_menu(pane, 15)
        # Shift+F4, F2 (a key the menu ignores), Ctrl+Shift+P, a pasted
        # clear-screen, Ctrl+Down, a mouse report: read as characters they would
        # start a race, toggle the players or quit. Down comes last.
        pane.bytes(b"\x1b[1;2S\x1bOQ\x1b[80;6u\x1b[2J\x1b[1;5B\x1b[M Q!\x1b[B")
        rows = wait_menu(pane, 17)
        check(at(rows, 6, 1, 1) != '"', "a race started")
    finally:
        pane.close()


def case_race(program):
    """A race: the track and names, the draw, and a key back to the menu."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("S")
        rows = pane.wait(lambda rows: at(rows, 7, 3, 4) == "Rubo" and at(rows, 17, 3, 5) == "Pelko",
                         "the race screen")
        for row in (6, 16):
            check(at(rows, row, 10, 1) == "^" and at(rows, row, 20, 1) == "#"
                  and at(rows, row, 1, 1) == '"', "track row %d: %r" % (row, rows[row]))
        cells = pane.cells()
        for what, row, column, want in (("track", 6, 1, MAGENTA), ("name", 7, 3, YELLOW + 8),
                                        ("opening line", 18, 32, WHITE + 8)):
            check(cells[row][column - 1][1:] == (want, 0, False),
                  "%s shows %s" % (what, cells[row][column - 1]))
        pane.keys("d")
        pane.wait_text(10, 38, "Draw!")
        pane.keys("Space")
        wait_menu(pane)
    finally:
        pane.close()


def case_function_key_closes(program):
    """A function key is a key too: F5 closes the draw and the menu is back."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("S")
        pane.wait_text(7, 3, "Rubo")
        pane.keys("d")
        pane.wait_text(10, 38, "Draw!")
        pane.keys("F5")
        wait_menu(pane)
    finally:
        pane.close()


def case_escape_burst(program):
    """Escape and player 2's "p" in one burst: Escape abandons the race, and
    the "p" behind it reaches the menu, which toggles back to one player."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("P")
        pane.wait_text(17, 36, "PLAYERS: 2")
        pane.keys("S")
        pane.wait_text(7, 3, "Rubo")
        pane.bytes(b"\x1bp")
        wait_menu(pane, 17)  # "PLAYERS: 1", the pointer on it
    finally:
        pane.close()


def case_race_plays(program):
    """Tapping q moves player 1's racer along its lane; Escape abandons."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("S")
        pane.wait_text(5, 1, "_@/")

        def moved(rows):
            if at(rows, 5, 1, 3) == "_@/":
                pane.keys("-N", "50", "q")
                return False
            return "_@/" in rows[5]

        pane.wait(moved, "player 1's racer to move")
        pane.keys("Escape")
        wait_menu(pane)
    finally:
        pane.close()


def case_quit(program):
    """Q: the title screen and menu stay on the user's screen with their
    colours, the farewell on row 23 under them; status 0, terminal restored."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        seen = screen_seen(pane)
        pane.keys("Q")
        check_restored(pane, 0)
        check_last_screen(pane, seen)
        rows, cells = pane.rows(), pane.cells()
        check(menu_shown(rows) and at(rows, 6, 29, 23) == "K U B R O     S N A I L",
              "the menu and title do not stand where they were")
        check(cells[21][35][1:] == (CYAN, 0, False) and cells[21][36][1:] == (YELLOW + 8, 0, False),
              "QUIT's colours: %s %s" % (cells[21][35], cells[21][36]))
        check(cells[1][15][1] == MAGENTA, "banner colour %s" % (cells[1][15],))
    finally:
        pane.close()


def case_escape_farewell(program):
    """Escape closing a race: the race screen with its outcome stays on the
    user's screen, the farewell on row 23 under it."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("S")
        pane.wait_text(7, 3, "Rubo")
        pane.keys("d")
        pane.wait_text(10, 38, "Draw!")
        seen = screen_seen(pane)
        pane.keys("Escape")
        check_restored(pane, 0)
        check_last_screen(pane, seen)
        rows, cells = pane.rows(), pane.cells()
        check(at(rows, 10, 38, 5) == "Draw!" and at(rows, 7, 3, 4) == "Rubo" and at(rows, 17, 3, 5) == "Pelko",
              "the race's outcome and names do not stand where they were")
        for row in (6, 16):
            check(at(rows, row, 20, 1) == "#" and cells[row][19][1] == MAGENTA, "track row %d" % row)
    finally:
        pane.close()


def case_centred(program):
    """A larger terminal shows the board in its middle, black, the area around
    it in the terminal's own colours; a resize centres it afresh. The last
    screen stays where the board stood across."""
    pane = Pane(program, width=120, height=40)
    try:
        wait_menu(pane, top=7, left=20)  # (40 - 25) / 2 and (120 - 80) / 2

        def check_board(top, left, width, height):
            cells = pane.cells()
            for row in range(1, height + 1):
                for column in range(1, width + 1):
                    inside = top < row <= top + 25 and left < column <= left + 80
                    cell = (cells[row] + [(" ", None, None, False)] * width)[column - 1]
                    check(cell[2] == (0 if inside else None) and (inside or cell[0] == " "),
                          "%dx%d: cell %d,%d shows %s" % (width, height, row, column, cell))

        check_board(7, 20, 120, 40)
        pane.resize(101, 31)
        wait_menu(pane, top=3, left=10)  # rounded down: 3.0 and 10.5
        check_board(3, 10, 101, 31)
        pane.keys("O", "N")  # the typing's cursor stands in the board too
        pane.wait_text(3 + 21, 10 + 20, "Rename player 1 (Rubo)? ")
        pane.wait(lambda rows: (pane.info("cursor_flag"), pane.info("cursor_y"), pane.info("cursor_x"))
                  == ("1", str(3 + 21 - 1), str(10 + 44 - 1)), "the cursor after the prompt")
        pane.keys("Enter", "Space")
        wait_menu(pane, 18, top=3, left=10)
        pane.keys("Q")
        check_restored(pane, 0)
        rows, cells = pane.rows(), pane.cells()
        check(menu_shown(rows, left=10) and at(rows, 23, 11, len(FAREWELL)) == FAREWELL
              and rows[24].startswith("[exit 0]"), "last screen:\n" + "\n".join(rows[1:]))
        for row in range(1, 24):
            check(cells[row][9][2] is None and cells[row][10][2] == 0 and cells[row][89][2] == 0
                  and (len(cells[row]) <= 90 or cells[row][90][2] is None), "row %d's band" % row)
    finally:
        pane.close()


def case_not_a_terminal(program):
    """Without a terminal: one line on stderr, status 1, nothing else."""
    result = subprocess.run([program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=DEADLINE)
    check(result.returncode == 1, "status %d" % result.returncode)
    check(result.stderr == b"snail: needs a terminal\n", "stderr %r" % result.stderr)
    check(result.stdout == b"", "stdout %r" % result.stdout)
    # Standard input a terminal, standard output a file.
    pane = Pane("sh", ("-c", '"$0" > "$1"', program, "/dev/null"))
    try:
        pane.wait_exit()
        check(open(pane.status_file).read().strip() == "1", "status with output redirected")
        rows = pane.rows()
        check(rows[1].rstrip() == "snail: needs a terminal", "message %r" % rows[1])
    finally:
        pane.close()


def case_too_small(program):
    """Too small: the sizes in a message; the game comes back when it fits."""
    pane = Pane(program, width=70, height=20)
    try:
        message = "snail needs a terminal of at least 80x24; this one is %dx%d"
        pane.wait(lambda rows: rows[1].rstrip() == message % (70, 20), "the size message")
        pane.resize(80, 25)
        wait_menu(pane)
        pane.resize(79, 25)
        pane.wait(lambda rows: rows[1].rstrip() == message % (79, 25), "the size message again")
        pane.resize(80, 24)  # row 25 out of view, the menu whole
        wait_menu(pane)
        pane.keys("Down")
        wait_menu(pane, 17)
    finally:
        pane.close()


def case_signals(program):
    """Ctrl-C, SIGTERM and SIGHUP end the run with the terminal restored."""
    for how, status in (("ctrl-c", 128 + signal.SIGINT), ("term", 128 + signal.SIGTERM),
                        ("hup", 128 + signal.SIGHUP)):
        pane = Pane(program)
        try:
            wait_menu(pane)
            pane.keys("S")  # in a race
            pane.wait_text(7, 3, "Rubo")
            if how == "ctrl-c":
                pane.keys("C-c")
            else:
                os.kill(pane.program_pid(), signal.SIGTERM if how == "term" else signal.SIGHUP)
            check_restored(pane, status)
        except Failure as failure:
            raise Failure("%s: %s" % (how, failure))
        finally:
            pane.close()


def case_suspend(program):
    """Ctrl-Z gives the terminal back; fg brings the game back whole."""
    if shutil.which("bash") is None:
        raise Skipped("bash not found")
    pane = Pane(program, shell=True)
    try:
        pane.wait(lambda rows: rows[1].startswith("$"), "the shell prompt")
        pane.tmux("send-keys", "-t", "e2e", "-l", quote(program))
        pane.keys("Enter")
        wait_menu(pane)
        pane.keys("Down")
        wait_menu(pane, 17)
        pane.keys("C-z")
        pane.wait(lambda rows: any("Stopped" in r for r in rows), "the shell's Stopped line")
        check(pane.info("alternate_on") == "0", "stopped on the alternate screen")
        check(pane.info("cursor_flag") == "1", "stopped with the cursor hidden")
        pane.keys("fg", "Enter")
        wait_menu(pane, 17)
        pane.keys("Q")
        pane.wait(lambda rows: any(r.rstrip() == FAREWELL for r in rows), "the farewell")
    finally:
        pane.close()


def ended_by(pid):
    """None while the process runs; once it has ended, the signal that killed
    it (0 if none did), read from its entry while its shell has not reaped it
    yet, or -1 when the shell already has (the shell's jobs line tells then)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):  # reaped before or while read
        return -1
    return int(fields[-1]) & 0x7F if fields[0] == "Z" else None


def case_stopped_then_killed(program):
    """Stopped with Ctrl-Z, the game still dies of kill %1 and of kill -HUP %1
    from the shell, and leaves the terminal to the shell."""
    for command, report, sig in (("kill %1", "Terminated", signal.SIGTERM),
                                 ("kill -HUP %1", "Hangup", signal.SIGHUP)):
        pane = Pane(program, shell=True)
        try:
            pane.wait(lambda rows: rows[1].startswith("$"), "the shell prompt")
            pane.tmux("send-keys", "-t", "e2e", "-l", quote(program))
            pane.keys("Enter")
            wait_menu(pane)
            pid = pane.program_pid()
            pane.keys("C-z")
            pane.wait(lambda rows: any("Stopped" in r for r in rows), "the shell's Stopped line")
            pane.tmux("send-keys", "-t", "e2e", "-l", command)
            pane.keys("Enter")
            deadline = time.monotonic() + DEADLINE
            # Read once: between two reads the shell may reap the game.
            while (killer := ended_by(pid)) is None:
                check(time.monotonic() < deadline, "%s: the game did not end; screen:\n%s"
                      % (command, "\n".join(pane.rows()[1:])))
                time.sleep(0.05)
            if killer == -1:  # reaped already: the shell says how it ended
                pane.tmux("send-keys", "-t", "e2e", "-l", "jobs")
                pane.keys("Enter")
                pane.wait(lambda rows: any(report in r for r in rows), "the shell's %s line" % report)
            else:
                check(killer == sig, "%s: the game ended by signal %d" % (command, killer))
            check(pane.info("alternate_on") == "0" and pane.info("cursor_flag") == "1",
                  "%s: the terminal is not the shell's" % command)
        finally:
            pane.close()


def start_on_pty(program, term, **environment):
    """The program on an 80x25 pseudo-terminal of the test's own, for what
    tmux cannot show; returns its pid and the terminal's master side."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.environ.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8", **environment)
            os.execv(program, [program])
        finally:
            os._exit(127)
    return pid, master


def case_blocked_output(program):
    """While the game's output is stopped (Ctrl-S), SIGTERM, SIGINT and SIGHUP
    still end it: it dies of the signal with the terminal's modes put back.
    A pseudo-terminal of the test's own stands for the terminal, as tmux
    never stops reading."""
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        pid, master = start_on_pty(program, "xterm-256color")
        try:
            output = b""
            deadline = time.monotonic() + DEADLINE
            while b"UIT" not in output or select.select([master], [], [], 0.3)[0]:  # Q is cyan
                check(time.monotonic() < deadline, "%s: no menu; output %r" % (sig.name, output[-200:]))
                if select.select([master], [], [], 0.1)[0]:
                    output += os.read(master, 65536)
            os.write(master, b"\x13")  # Ctrl-S: the terminal takes no more output
            os.write(master, b"S")     # a race to draw: the game's writing is stuck
            time.sleep(0.5)
            os.kill(pid, sig)
            while True:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                check(time.monotonic() < deadline + DEADLINE, "%s did not end the game" % sig.name)
                time.sleep(0.01)
            pid = 0
            check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == sig,
                  "%s: the game ended with status %#x" % (sig.name, status))
            modes = termios.tcgetattr(master)[3]
            check(modes & termios.ECHO and modes & termios.ICANON,
                  "%s: the terminal's modes are not put back" % sig.name)
        finally:
            if pid:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            os.close(master)


JUNK_ENTRIES = r"""
snail-text-cup|a cursor string that takes text,
	am, xenl, cols#80, lines#25,
	clear=\E[H\E[2J, cup=\E[%p1%s;%p2%sH, el=\E[K,
snail-slow|every string with a long mandatory delay,
	am, xenl, cols#80, lines#25,
	clear=\E[H\E[2J$<5000/>, cup=\E[%i%p1%d;%p2%dH$<5000/>, el=\E[K$<5000/>,
	setaf=\E[3%p1%dm$<5000/>, setab=\E[4%p1%dm, colors#8, pairs#64, sgr0=\E[m$<5000/>,
"""


def case_broken_entry(program):
    """A terminal entry whose cursor string takes text gets one line and
    status 1, the terminal's modes untouched; one whose strings each ask for
    5 s of padding still shows the menu and ends on SIGTERM."""
    if shutil.which("tic") is None:
        raise Skipped("tic not found (Debian package ncurses-bin)")
    folder = tempfile.mkdtemp(prefix="snail-e2e-")
    try:
        source = os.path.join(folder, "junk.src")
        with open(source, "w") as out:
            out.write(JUNK_ENTRIES)
        subprocess.run(["tic", "-x", "-o", folder, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for term in ("snail-text-cup", "snail-slow"):
            pid, master = start_on_pty(program, term, TERMINFO=folder)
            try:
                output = b""
                deadline = time.monotonic() + DEADLINE
                status = None
                while status is None:
                    check(time.monotonic() < deadline, "%s: the game hangs; output %r" % (term, output[-200:]))
                    if select.select([master], [], [], 0.1)[0]:
                        try:
                            output += os.read(master, 65536)
                        except OSError:  # the program is gone, and the terminal with it
                            pass
                    if term == "snail-slow" and b"UIT" in output:
                        os.kill(pid, signal.SIGTERM)
                    done, code = os.waitpid(pid, os.WNOHANG)
                    if done:
                        status = code
                pid = 0
                if term == "snail-text-cup":
                    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1, "status %#x" % status)
                    line = "snail: cannot use this terminal (TERM=%s)\r\n" % term
                    check(output == line.encode(), "%s: output %r" % (term, output))
                    modes = termios.tcgetattr(master)[3]
                    check(modes & termios.ECHO and modes & termios.ICANON,
                          "%s: the terminal's modes are not the shell's" % term)
                else:
                    check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM,
                          "%s: status %#x" % (term, status))
            finally:
                if pid:
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
                os.close(master)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class WrapAtOnceScreen:
    """What a terminal without the delayed wrap shows (TERM=ansi): writing its
    last column moves the cursor to the next line at once, and writing its
    bottom right cell scrolls the screen up a line. Reads the cursor moves,
    clearing, inserting and text of its terminal description; colours are
    left out."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.lines = [[" "] * width for _ in range(height)]
        self.row = self.column = 0

    def next_line(self):
        self.row += 1
        if self.row == self.height:
            self.lines = self.lines[1:] + [[" "] * self.width]
            self.row -= 1

    def feed(self, text):
        for piece in re.split(r"(\x1b\[[0-9;]*[@-~]|\x1b.)", text):
            if piece.startswith("\x1b["):
                params = [int(p) if p else 1 for p in piece[2:-1].split(";")]
                final, line = piece[-1], self.lines[self.row]
                if final == "H":
                    self.row, self.column = params[0] - 1, (params + [1])[1] - 1
                elif final == "D":
                    self.column = max(0, self.column - params[0])
                elif final == "@":  # blanks inserted, the rest of the line pushed right
                    line[self.column:] = ([" "] * params[0] + line[self.column:])[:self.width - self.column]
                elif final in "JK":
                    line[self.column:] = [" "] * (self.width - self.column)
                    if final == "J":
                        for below in self.lines[self.row + 1:]:
                            below[:] = [" "] * self.width
                elif final != "m":
                    raise Failure("a sequence this terminal does not have: %r" % piece)
                continue
            for c in piece if not piece.startswith("\x1b") else "":
                if c == "\r":
                    self.column = 0
                elif c == "\n":
                    self.next_line()
                elif c >= " ":
                    self.lines[self.row][self.column] = c
                    self.column += 1
                    if self.column == self.width:
                        self.column = 0
                        self.next_line()

    def rows(self):
        return [""] + ["".join(line) for line in self.lines]


def case_wrap_at_once(program):
    """On a terminal that wraps as soon as its last column is written, so
    that its bottom right cell scrolls the screen, the board stands whole
    and in place: the title on top, the menu with its pointer below."""
    pid, master = start_on_pty(program, "ansi")
    try:
        output = b""

        def read_until_quiet():
            nonlocal output
            deadline = time.monotonic() + DEADLINE
            while select.select([master], [], [], 0.3)[0] or not output:
                check(time.monotonic() < deadline, "no quiet screen; output %r" % output[-200:])
                output += os.read(master, 65536)
            screen = WrapAtOnceScreen(80, 25)
            screen.feed(output.decode("utf-8", "replace"))
            return screen.rows()

        for pointer, key in ((15, None), (17, b"\x1b[B"), (15, b"\x1b[A")):
            if key:
                os.write(master, key)
            rows = read_until_quiet()
            shown = "\n".join(rows[1:])
            check(menu_shown(rows) and pointer_row(rows) == pointer,
                  "no menu with its pointer on row %d:\n%s" % (pointer, shown))
            check(at(rows, 6, 29, 23) == "K U B R O     S N A I L", "the title moved:\n" + shown)
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(master)


def case_partial_update(program):
    """Down at the menu on xterm-256color and vt100: only the pointer moves,
    every other cell stays as it was, character and colour."""
    for term in ("xterm-256color", "vt100"):
        pane = Pane(program, term=term)
        try:
            before_rows = wait_menu(pane)
            before = pane.cells()
            pane.keys("Down")
            rows = wait_menu(pane, 17)
            after = pane.cells()
            for row in range(1, 26):
                want = before_rows[row]
                if row in (15, 17):
                    want = want[:31] + ("   " if row == 15 else "_@/") + want[34:]
                check(rows[row] == want, "%s: row %d is %r, expected %r" % (term, row, rows[row], want))
                if row not in (15, 17):
                    check(after[row] == before[row], "%s: row %d's colours changed" % (term, row))
            check(after[15][35:41] == before[15][35:41], "%s: START! changed: %s" % (term, after[15][35:41]))
        finally:
            pane.close()


def case_intruder(program):
    """Text that another program writes on the terminal over the board (a
    background job, wall) is gone after the next whole redraw of the menu,
    or after Ctrl-L."""
    for term in ("tmux-256color", "screen", "xterm-256color"):
        pane = Pane(program, term=term)
        try:
            wait_menu(pane)
            pane.keys("Down")
            seen = wait_menu(pane, 17)
            # Players 2 and back to 1, the menu drawn whole twice; or Ctrl-L,
            # which the menu then ignores.
            for keys in (("P", "P"), ("C-l",)):
                with open(pane.info("pane_tty"), "w") as tty:
                    tty.write("\x1b[0m\r\nBroadcast message from root: the system is going down\r\n")
                pane.wait(lambda rows: any("Broadcast" in row for row in rows), "the other program's text")
                pane.keys(*keys)
                rows = pane.wait(lambda rows: rows == seen, "after %s the menu as it was, the other "
                                 "text gone" % " ".join(keys))
                check(menu_shown(rows), "%s: no menu" % term)
        finally:
            pane.close()


def case_title(program):
    """The title above the menu: the banner in magenta, the subtitle, the
    script word and the two snails facing each other."""
    pane = Pane(program)
    try:
        rows = wait_menu(pane)
        check(at(rows, 6, 29, 23) == "K U B R O     S N A I L", "subtitle %r" % rows[6])
        check(at(rows, 7, 27, 26) == "  _ __                    ", "script row 7 %r" % rows[7])
        check(at(rows, 11, 9, 10) == r"-=\,__/__/", "left snail %r" % rows[11])
        check(at(rows, 11, 60, 11) == r" \__\__,/=-", "right snail %r" % rows[11])
        cells = pane.cells()
        for row in range(1, 6):
            drawn = [c for c in range(9, 71) if cells[row][c - 1][0] != " "]
            check(drawn, "banner row %d empty" % row)
            for column in drawn:
                check(cells[row][column - 1][1] == MAGENTA, "banner cell %d,%d not magenta" % (row, column))
            check(rows[row][:8].strip() == "" and rows[row][70:].strip() == "",
                  "banner row %d outside columns 9 to 70: %r" % (row, rows[row]))
        check(cells[6][28][1] == YELLOW + 8, "subtitle colour %s" % (cells[6][28],))
    finally:
        pane.close()


def case_options(program):
    """O opens the options; S raises the speed to 110%; Space goes back with
    the pointer on OPTIONS."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("o")
        pane.wait_text(4, 36, "OPTIONS")
        pane.wait_text(10, 36, "SPEED: 100%")
        check(pane.rows()[10][31:34] == "_@/", "pointer not on the speed row")
        pane.keys("S")
        pane.wait_text(10, 36, "SPEED: 110%")
        pane.keys("Down", "Left")
        pane.wait_text(11, 36, "COMMENTATOR: OFF")
        pane.keys("Space")
        wait_menu(pane, 18)
        pane.keys("s")  # the commentator stays silent: no opening line
        rows = pane.wait(lambda rows: at(rows, 7, 3, 4) == "Rubo", "the race screen")
        check(rows[18].strip() == "", "commentary row %r" % rows[18])
    finally:
        pane.close()


def case_grey(program):
    """Grey, the colour of an option that does not apply, stays visible: bright
    black with sixteen colours, dimmed white with eight, never black on black."""
    for term, want in (("tmux-256color", (8, 0, False, False)), ("xterm", (WHITE, 0, False, True))):
        pane = Pane(program, term=term)
        try:
            wait_menu(pane)
            pane.keys("O")  # one player: PLAYER 2 NAME does not apply
            pane.wait_text(14, 36, "PLAYER 2 NAME")
            cells = pane.cells(dim=True)
            for column in range(36, 49):
                if cells[14][column - 1][0] == " ":
                    continue  # a blank shows no colour, so the game may draw it in any
                look = cells[14][column - 1][1:]
                check(look == want, "%s: cell 14,%d shows %s, expected %s" % (term, column, look, want))
        finally:
            pane.close()


def case_rename(program):
    """A new name typed at the prompt, echoed with the cursor after it, shows
    on the race's label; the prompt takes 24 characters at most."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("O", "N")
        prompt = "Rename player 1 (Rubo)? "
        pane.wait_text(21, 20, prompt)

        def cursor():
            return pane.info("cursor_flag"), int(pane.info("cursor_y")) + 1, int(pane.info("cursor_x")) + 1

        pane.wait(lambda rows: cursor() == ("1", 21, 44), "the cursor after the prompt")
        pane.tmux("send-keys", "-t", "e2e", "-l", "Zo\u00eb!")
        pane.keys("BSpace")
        pane.wait_text(21, 44, "Zo\u00eb ")
        check(cursor() == ("1", 21, 47), "cursor %s after typing" % (cursor(),))
        pane.keys("Enter")
        pane.wait_text(4, 36, "OPTIONS")
        check(pane.info("cursor_flag") == "0", "cursor shown after the prompt")
        pane.keys("M")  # one player: no player 2 to rename
        pane.keys("n")
        pane.wait_text(21, 20, "Rename player 1 (Zo\u00eb)? ")
        pane.tmux("send-keys", "-t", "e2e", "-l", "A" * 30)
        pane.wait_text(21, 44 - 4 + 3, "A" * 24 + " ")
        pane.keys("Enter")
        pane.wait_text(4, 36, "OPTIONS")
        pane.keys("Space")
        wait_menu(pane, 18)
        pane.keys("S")
        pane.wait_text(7, 3, "A" * 24 + " ")
    finally:
        pane.close()


def case_rename_24_rows(program):
    """On a terminal of 24 rows, a refused line that moves the prompt to row
    25 keeps the typing in view."""
    pane = Pane(program, height=24)
    try:
        wait_menu(pane)
        pane.keys("O", "N")
        pane.wait_text(21, 20, "Rename player 1 (Rubo)? ")
        for _ in range(2):  # each refusal: "Redo from start", then "? " a row further down
            pane.tmux("send-keys", "-t", "e2e", "-l", "a,b")
            pane.keys("Enter")
        pane.tmux("send-keys", "-t", "e2e", "-l", "Ann")
        rows = pane.wait(lambda rows: rows[24].startswith("? Ann"), "the typing on the last row")
        check(int(pane.info("cursor_y")) + 1 == 24 and pane.info("cursor_flag") == "1",
              "cursor not on the last row")
        check(rows[23].startswith("Redo from start"), "row 23 %r" % rows[23])
        pane.keys("Enter")
        pane.wait_text(1, 24, "KESTRAVIAN")
        pane.keys("Space")
        wait_menu(pane, 18)
    finally:
        pane.close()


def case_help(program):
    """H shows the keys; only Space leaves, back to the pointer on HELP."""
    pane = Pane(program)
    try:
        wait_menu(pane)
        pane.keys("h")
        pane.wait_text(4, 38, "HELP")
        rows = pane.wait_text(23, 1, " Press space to return to main menu")
        check(at(rows, 14, 4, 1) == "Q" and at(rows, 14, 15, 21) == "Accelerate (player 1)",
              "row 14 %r" % rows[14])
        pane.keys("Escape", "q", "Enter")
        time.sleep(0.3)
        check(at(pane.rows(), 4, 38, 4) == "HELP", "a key other than Space left the help")
        pane.keys("Space")
        wait_menu(pane, 19)
    finally:
        pane.close()


def case_secret(program):
    """The secret switch: caterpillars, their subtitle and pointer, and the
    congratulating farewell."""
    pane = Pane(program, ("/GlowBeetles",))
    try:
        rows = pane.wait(lambda rows: menu_shown(rows) and at(rows, 15, 32, 3) == "nne",
                         "the menu with a caterpillar pointer")
        check(at(rows, 6, 29, 23) == " C A T E R P I L L A R ", "subtitle %r" % rows[6])
        check(at(rows, 9, 9, 11) == ",--,--,/ .\\", "left caterpillar %r" % rows[9])
        seen = screen_seen(pane)
        pane.keys("Q")
        check_restored(pane, 0)
        check_last_screen(pane, seen,
                          "Thanks for playing! Oh, and congratulations on figuring out SECRET mode!")
    finally:
        pane.close()


CASES = {name[5:]: value for name, value in globals().items() if name.startswith("case_")}


def close_open_panes():
    for pane in list(Pane.open_panes):
        pane.close()


def end_on_signal(number, _frame):
    """A run stopped from outside (a test timeout) still closes its panes."""
    raise SystemExit(128 + number)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = os.path.abspath(argv[1])
    names = argv[2:] or list(CASES)
    unknown = [name for name in names if name not in CASES]
    if unknown:
        print("no such case: %s" % " ".join(unknown), file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux not found (Debian package tmux): skipped")
        return 77
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, end_on_signal)
    atexit.register(close_open_panes)
    failed = skipped = 0
    for name in names:
        try:
            CASES[name](program)
            print("PASS %s" % name)
        except Failure as failure:
            failed += 1
            print("FAIL %s: %s" % (name, failure))
        except Skipped as reason:
            skipped += 1
            print("SKIP %s: %s" % (name, reason))
    return 1 if failed else 77 if skipped else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
