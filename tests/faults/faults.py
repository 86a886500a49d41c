"""What the fault tests share: the program on a pseudo-terminal of the
test's own, its output read as it comes, and how it ended."""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

SKIP = 77
MENU = b"UIT"  # the end of the main menu's last item


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Game:
    """The program on an 80x25 pseudo-terminal; env adds to the environment."""

    def __init__(self, program, env=None, term="xterm-256color", args=()):
        self.output = b""
        self.status = None
        pid, master = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.environ.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
                os.environ.update(env or {})
                # As a shell starts it: Python ignores these two, and an
                # ignored signal stays ignored across exec.
                for number in (signal.SIGPIPE, signal.SIGXFSZ):
                    signal.signal(number, signal.SIG_DFL)
                os.execv(program, [program, *args])
            finally:
                os._exit(127)
        self.pid, self.master = pid, master

    def read(self, timeout):
        """Reads what the game wrote within timeout; False once it is gone."""
        if not select.select([self.master], [], [], timeout)[0]:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def wait_for(self, text, seconds=20):
        """Until text (bytes, or a compiled pattern) stands in the output
        since its length now, and the output then rests for a moment."""
        start = len(self.output)
        deadline = time.monotonic() + seconds
        pattern = text if isinstance(text, re.Pattern) else re.compile(re.escape(text))
        while (not pattern.search(self.output, start) or
               select.select([self.master], [], [], 0.05)[0]):
            check(time.monotonic() < deadline,
                  "no %r; the output ends %r" % (text, self.output[-200:]))
            if not self.read(0.1):
                check(pattern.search(self.output, start), "the game ended before %r" % text)
                return

    def send(self, data):
        os.write(self.master, data)

    def ended(self, seconds):
        """The wait status once the game ended within seconds, else None.
        Its output is read meanwhile, so that it never waits on us."""
        deadline = time.monotonic() + seconds
        while self.status is None:
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.status = status
                break
            if time.monotonic() >= deadline:
                return None
            self.read(0.01)
        while self.read(0):
            pass
        return self.status

    def modes_restored(self):
        modes = termios.tcgetattr(self.master)[3]
        return bool(modes & termios.ECHO and modes & termios.ICANON)

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = -1
        os.close(self.master)


def describe(status):
    if status is None:
        return "still running"
    if os.WIFSIGNALED(status):
        return "killed by %s" % signal.Signals(os.WTERMSIG(status)).name
    return "exit status %d" % os.WEXITSTATUS(status)


def died_of(status, number):
    return status is not None and os.WIFSIGNALED(status) and os.WTERMSIG(status) == number


def run_cases(cases, argv):
    """Runs the case that argv names: 0 passed, 1 failed, 77 skipped."""
    program, name = argv[1], argv[2]
    try:
        cases[name](program, *argv[3:])
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    except Skipped as skipped:
        print("skipped: %s" % skipped)
        return SKIP
    print("passed")
    return 0


class Skipped(Exception):
    pass
