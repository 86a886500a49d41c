#!/usr/bin/env python3
"""What snail costs as a whole process, side by side with Debian's terminal games.

Runs build/snail, build/snail-rtm and, when installed, moon-buggy and worm, each
on a pseudo-terminal of its own (80x25, TERM=xterm-256color), one after the
other and several times over, and prints one table of medians:

  wake-ups/s  voluntary context switches (/proc/PID/status) over a window
  CPU %       time on a CPU over the same window, in % of one core
              (/proc/PID/schedstat, in nanoseconds; utime+stime of
              /proc/PID/stat, in clock ticks, where it is missing)
  passes/s    race passes a second, from the calls of the console's random
              source counted by a uprobe (perf): a pass draws 2 numbers, a
              move step 2 more; needs perf and root, else "n/a"
  first screen  from the start of the process to its first whole screen: the
              main menu's QUIT line for snail, the title for the peers
  peak RSS    VmHWM at the idle first screen
  bytes       what the terminal receives for one Down at the main menu, and
              for one racer's move (a two-player race without commentator,
              where 100 taps give a racer the pressure that moves it: the
              median size of the bursts of output that follow)

snail is measured at its main menu, in a one-player race at the default speed
(100 %) and at the top speed (1000 %); the peers at their title screen and with
their game running (moon-buggy after Space, worm after a first move).

  bench/whole_process.py [--build DIR] [--reps N] [--window SECONDS]
                         [--starts N] [--also NAME=PATH]...
"""

import argparse
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

ROWS, COLUMNS = 25, 80
RANDOM_SYMBOL = "_ZN5snail11ConsoleBase6RandomEv"
PROBE_GROUP = "snailbench"
DEFAULT_MOVE_PERIOD, TOP_MOVE_PERIOD = 273, 3  # passes from one move step to the next
DOWN = b"\x1b[B"
ESCAPE_SEQUENCE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07]*\x07|[()][0-9A-Za-z]|[=>78DEHM])")


def shown_text(data):
    """The output with its control sequences taken out."""
    return ESCAPE_SEQUENCE.sub(b"", bytes(data))


class Session:
    """One program on a pseudo-terminal of its own; its output is read as it comes."""

    def __init__(self, argv):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            env = dict(os.environ, TERM="xterm-256color", LINES=str(ROWS), COLUMNS=str(COLUMNS))
            env.pop("ESCDELAY", None)
            try:
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.output = bytearray()
        self.chunks = []  # (time, size) of every read of output

    def pump(self, seconds, until=None):
        """Reads output for that long, or until the shown text holds `until`;
        returns the time since the start when `until` was seen."""
        end = time.monotonic() + seconds
        while True:
            if until is not None and until in shown_text(self.output):
                return time.monotonic() - self.started
            left = end - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return None
                self.output.extend(data)
                self.chunks.append((time.monotonic(), len(data)))

    def type(self, keys, settle=0.05):
        for key in keys:
            os.write(self.fd, key)
            self.pump(settle)

    def bytes_for(self, key, seconds=0.4):
        """The bytes written in answer to one key."""
        self.pump(0.2)
        before = len(self.output)
        os.write(self.fd, key)
        self.pump(seconds)
        return len(self.output) - before

    def flushes_for(self, key, times, seconds=0.4):
        """The sizes of the bursts of output that answer the key, typed that
        many times: a burst is output with no gap of 10 ms in it."""
        sizes = []
        for _ in range(times):
            self.pump(0.2)
            first = len(self.chunks)
            os.write(self.fd, key)
            self.pump(seconds)
            last_time = None
            for when, size in self.chunks[first:]:
                if last_time is None or when - last_time > 0.010:
                    sizes.append(0)
                sizes[-1] += size
                last_time = when
        return sizes

    def status(self, field):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        try:
            with open(f"/proc/{self.pid}/schedstat") as f:
                return int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            with open(f"/proc/{self.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def costs(self, window):
        """Wake-ups a second and % of a core over the window."""
        self.pump(0.01)
        switches, cpu, start = self.status("voluntary_ctxt_switches"), self.cpu_seconds(), time.monotonic()
        self.pump(window)
        elapsed = time.monotonic() - start
        return ((self.status("voluntary_ctxt_switches") - switches) / elapsed,
                100 * (self.cpu_seconds() - cpu) / elapsed)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            self.pump(0.2)
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class DrawCounter:
    """Counts calls of snail's random source with a uprobe on its file."""

    def __init__(self):
        self.perf = shutil.which("perf") if os.geteuid() == 0 else None
        self.probes = {}  # file -> event name

    def event_for(self, pid):
        if self.perf is None:
            return None
        for path in self.mapped_files(pid):
            if path in self.probes:
                return self.probes[path]
            if not self.defines_random(path):
                continue
            event = f"{PROBE_GROUP}:draws{len(self.probes)}"
            added = subprocess.run([self.perf, "probe", "-q", "-x", path, "-a", f"{event}={RANDOM_SYMBOL}"],
                                   capture_output=True)
            self.probes[path] = event if added.returncode == 0 else None
            return self.probes[path]
        return None

    @staticmethod
    def mapped_files(pid):
        files = []
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 6 and parts[5].startswith("/") and parts[5] not in files:
                    files.append(parts[5])
        return [p for p in files if not p.startswith(("/usr/", "/lib"))] or files

    @staticmethod
    def defines_random(path):
        symbols = subprocess.run(["nm", path], capture_output=True, text=True).stdout
        return any(line.endswith(" " + RANDOM_SYMBOL) and " U " not in line for line in symbols.splitlines())

    def draws_per_second(self, session, window):
        event = self.event_for(session.pid)
        if event is None:
            return None
        result = subprocess.Popen([self.perf, "stat", "-e", event, "-p", str(session.pid),
                                   "--", "sleep", str(window)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        while result.poll() is None:
            session.pump(0.05)
        count = elapsed = None
        for line in result.stderr.read().decode().splitlines():
            fields = line.split()
            if len(fields) >= 2 and fields[1] == event:
                count = int(fields[0].replace(",", "")) if fields[0].replace(",", "").isdigit() else None
            elif line.strip().endswith("seconds time elapsed"):
                elapsed = float(fields[0])
        return count / elapsed if count is not None and elapsed else None

    def remove(self):
        if self.perf is not None and any(self.probes.values()):
            subprocess.run([self.perf, "probe", "-q", "-d", f"{PROBE_GROUP}:*"], capture_output=True)


def measure_snail(path, window, counter):
    results = {}
    session = Session([path])
    try:
        results["first screen ms"] = 1000 * (session.pump(5, until=b"QUIT") or float("nan"))
        session.pump(1)
        results["peak RSS MB"] = session.status("VmHWM") / 1024
        results["idle wake-ups/s"], results["idle CPU %"] = session.costs(window)
        results["Down bytes"] = session.bytes_for(DOWN)
        for speed, period, setup in (("100 %", DEFAULT_MOVE_PERIOD, []),
                                     ("1000 %", TOP_MOVE_PERIOD, [b"o"] + [b"s"] * 90 + [b" "])):
            session.type(setup, settle=0.02)
            session.type([b"s"])
            session.pump(1)
            wakes, cpu = session.costs(window)
            results[f"race {speed} wake-ups/s"], results[f"race {speed} CPU %"] = wakes, cpu
            draws = counter.draws_per_second(session, window)
            results[f"race {speed} passes/s"] = None if draws is None else draws / (2 + 2 / period)
            session.type([b"\x1b"])
            session.pump(0.5)
        # A racer's move: two players, no remarks, back at the default speed;
        # 100 taps give player 1 full pressure, so the next move step moves it.
        session.type([b"o"] + [b"\x1b[D"] * 90 + [b"c", b" ", b"p", b"s"], settle=0.02)
        session.pump(1)
        before = len(session.output)
        session.pump(window)
        results["race bytes/s, nobody moving"] = (len(session.output) - before) / window
        results["racer move bytes"] = median(session.flushes_for(b"q" * 100, 5))
    finally:
        session.close()
    return results


PEERS = {
    "moon-buggy": ("/usr/games/moon-buggy", b"r:redraw", b" "),
    "worm": ("/usr/games/worm", b"@", b"l"),
}


def measure_peer(path, marker, start_key, window):
    results = {}
    session = Session([path])
    try:
        results["first screen ms"] = 1000 * (session.pump(5, until=marker) or float("nan"))
        session.pump(1)
        results["peak RSS MB"] = session.status("VmHWM") / 1024
        results["idle wake-ups/s"], results["idle CPU %"] = session.costs(window)
        session.type([start_key])
        session.pump(0.5)
        results["race 100 % wake-ups/s"], results["race 100 % CPU %"] = session.costs(window)
    finally:
        session.close()
    return results


def first_screen_ms(argv, marker, times):
    """Time to the first whole screen, measured on starts of their own."""
    samples = []
    for _ in range(times):
        session = Session(argv)
        try:
            seen = session.pump(5, until=marker)
            if seen is not None:
                samples.append(1000 * seen)
        finally:
            session.close()
    return samples


ROWS_SHOWN = [
    ("idle wake-ups/s", "{:.1f}"), ("idle CPU %", "{:.2f}"),
    ("race 100 % wake-ups/s", "{:.1f}"), ("race 100 % CPU %", "{:.2f}"), ("race 100 % passes/s", "{:.0f}"),
    ("race 1000 % wake-ups/s", "{:.1f}"), ("race 1000 % CPU %", "{:.2f}"), ("race 1000 % passes/s", "{:.0f}"),
    ("first screen ms", "{:.1f}"), ("peak RSS MB", "{:.2f}"),
    ("Down bytes", "{:.0f}"), ("racer move bytes", "{:.0f}"), ("race bytes/s, nobody moving", "{:.0f}"),
]


def median(values):
    values = [v for v in values if v is not None and v == v]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--window", type=float, default=3.0)
    parser.add_argument("--starts", type=int, default=60, help="starts for the first-screen time")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH",
                        help="another build of snail to measure beside these, say of main")
    args = parser.parse_args()

    programs = {}
    for name in ("snail", "snail-rtm"):
        path = os.path.abspath(os.path.join(args.build, name))
        if os.access(path, os.X_OK):
            programs[name] = ("snail", path)
    for also in args.also:
        name, _, path = also.partition("=")
        programs[name] = ("snail", os.path.abspath(path))
    for name, (path, marker, key) in PEERS.items():
        if os.access(path, os.X_OK):
            programs[name] = ("peer", path)
    if "snail" not in programs:
        sys.exit(f"no snail in {args.build}: build it first")

    # The first screens come first, before any probe is placed (a uprobe on a
    # program's file slows every start of it), one start of each program in
    # turn, so that they share whatever else the machine is doing.
    print(f"first screens: {args.starts} starts each", file=sys.stderr)
    starts = {name: [] for name in programs}
    for _ in range(args.starts):
        for name, (kind, path) in programs.items():
            marker = b"QUIT" if kind == "snail" else PEERS[name][1]
            starts[name] += first_screen_ms([path], marker, 1)

    counter = DrawCounter()
    runs = {name: [] for name in programs}
    try:
        for rep in range(args.reps):
            for name, (kind, path) in programs.items():
                print(f"run {rep + 1}/{args.reps}: {name}", file=sys.stderr)
                if kind == "snail":
                    runs[name].append(measure_snail(path, args.window, counter))
                else:
                    _, marker, key = PEERS[name]
                    runs[name].append(measure_peer(path, marker, key, args.window))
    finally:
        counter.remove()

    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    load = open("/proc/loadavg").read().split()[0]
    print(f"{os.cpu_count()} CPUs ({cpu}), load {load}; {args.reps} runs, {args.window:g} s windows, medians")
    print()
    names = list(programs)
    width = max(len(r) for r, _ in ROWS_SHOWN)
    print("| " + "what".ljust(width) + " | " + " | ".join(names) + " |")
    print("|" + "-" * (width + 2) + "|" + "|".join("-" * (len(n) + 2) for n in names) + "|")
    for row, form in ROWS_SHOWN:
        cells = []
        for name in names:
            value = median(starts[name]) if row == "first screen ms" else median(r.get(row) for r in runs[name])
            shown = "–" if value is None else form.format(value)
            if value is None and programs[name][0] == "snail" and "passes" in row:
                shown = "n/a"
            cells.append(shown.rjust(len(name)))
        print("| " + row.ljust(width) + " | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
