#!/usr/bin/env python3
"""What snail costs as a whole process, side by side with Debian's terminal games.

Runs build/snail, build/snail-rtm and, when installed, moon-buggy and worm, each
on a pseudo-terminal of its own (80x25, TERM=xterm-256color), one after the
other and several times over, and in the same rounds build/bench/bare_loop,
a program that only wakes (0, 11, 22, 50 and 100 times a second): the floor.
Each round starts with another of them, so that none always runs first.
It prints one table of medians:

  wake-ups/s  voluntary context switches (/proc/PID/status) over a window
  CPU %       time on a CPU over the same window, in % of one core
              (/proc/PID/schedstat, in nanoseconds; utime+stime of
              /proc/PID/stat, in clock ticks, where it is missing), and
              beside it, as xN, the ratio to the bare loop that wakes as
              often, measured in the same round: absolute figures follow the
              machine's load, the ratio holds
  passes/s    race passes a second, from the calls of the console's random
              source (in snail-rtm, of the program's side of the module)
              counted by a uprobe (perf probe --no-demangle): a pass
              draws 2 numbers, a move step 2 more; needs perf and root, and
              the table says why when it could not count
  first screen  from the start of the process to its first whole screen: the
              main menu's QUIT line for snail, the title for the peers; net
              of the bare loop's start to its one line through the same
              harness, start by start
  peak RSS    VmHWM at the idle first screen
  bytes       what the terminal receives for one Down at the main menu, and
              for one racer's move (a two-player race without commentator,
              where 100 taps give a racer the pressure that moves it: the
              median size of the bursts of output that follow)

snail is measured at its main menu, in a one-player race at the default speed
(100 %) and at the top speed (1000 %); the peers at their title screen and with
their game running (moon-buggy after Space, worm after a first move).

A program NAME-rtm measured beside NAME is also given as a ratio to it, figure
by figure.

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
# Where the game's draws are counted: the console's random source, or in
# snail-rtm the program's side of the module, which fetches them in blocks.
RANDOM_SYMBOLS = ("_ZN5snail11ConsoleBase6RandomEv", "_ZN5snail3rtm13ModuleConsole6RandomEv")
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
        self.perf = shutil.which("perf")
        self.probes = {}  # file -> event name, or None when it could not be placed
        self.failures = []  # why a count could not be made
        if self.perf is None:
            self.failures.append("perf is not installed")
        elif os.geteuid() != 0:
            self.failures.append("uprobes need root")
            self.perf = None

    def event_for(self, pid):
        if self.perf is None:
            return None
        for path in self.mapped_files(pid):
            if path in self.probes:
                return self.probes[path]
            symbol = self.random_symbol(path)
            if symbol is None:
                continue
            event = f"{PROBE_GROUP}:draws{len(self.probes)}"
            # The symbol is given as the linker knows it: demangled, perf
            # would not find it.
            added = subprocess.run([self.perf, "probe", "-q", "--no-demangle", "-x", path,
                                    "-a", f"{event}={symbol}"], capture_output=True, text=True)
            if added.returncode != 0:
                reason = (added.stderr.strip().splitlines() or ["no reason given"])[-1]
                self.failures.append(f"perf probe on {path}: {reason}")
            self.probes[path] = event if added.returncode == 0 else None
            return self.probes[path]
        self.failures.append(f"no file of {os.readlink(f'/proc/{pid}/exe')} defines "
                             + " or ".join(RANDOM_SYMBOLS))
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
    def random_symbol(path):
        """The symbol of the random source that the file defines, or None."""
        symbols = subprocess.run(["nm", path], capture_output=True, text=True).stdout
        defined = {line.rsplit(" ", 1)[-1] for line in symbols.splitlines() if " U " not in line}
        return next((symbol for symbol in RANDOM_SYMBOLS if symbol in defined), None)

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
        if count is None or not elapsed:
            self.failures.append(f"perf stat gave no count for {event}")
            return None
        return count / elapsed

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


BARE_RATES = (0, 11, 22, 50, 100)  # wake-ups a second of the bare loops
BARE_MARKER = b"bare loop ready"


def measure_bare(path, rate, window):
    """The floor: the bare loop's wake-ups a second and % of a core."""
    session = Session([path, str(rate)])
    try:
        session.pump(5, until=BARE_MARKER)
        session.pump(0.5)
        return session.costs(window)
    finally:
        session.close()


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
    ("idle wake-ups/s", "{:.1f}"), ("idle CPU %", "{:.3f}"),
    ("race 100 % wake-ups/s", "{:.1f}"), ("race 100 % CPU %", "{:.3f}"), ("race 100 % passes/s", "{:.0f}"),
    ("race 1000 % wake-ups/s", "{:.1f}"), ("race 1000 % CPU %", "{:.3f}"), ("race 1000 % passes/s", "{:.0f}"),
    ("first screen ms, net", "{:.2f}"), ("peak RSS MB", "{:.2f}"),
    ("Down bytes", "{:.0f}"), ("racer move bytes", "{:.0f}"), ("race bytes/s, nobody moving", "{:.0f}"),
]


def median(values):
    values = [v for v in values if v is not None and v == v]
    return statistics.median(values) if values else None


def floor_for(wakes, bare):
    """The bare loop's figures of one round that wake as often as that, or None."""
    if wakes is None:
        return None
    rate = min(BARE_RATES, key=lambda r: abs(r - wakes))
    close = abs(rate - wakes) <= max(1.0, 0.15 * rate)
    return (rate, bare[rate]) if close and rate > 0 else None


def with_floor(run, bare):
    """Each CPU figure of one round as its ratio to the bare loop of that round."""
    ratios = {}
    for row, _ in ROWS_SHOWN:
        if row.endswith("CPU %") and run.get(row) is not None:
            found = floor_for(run.get(row.replace("CPU %", "wake-ups/s")), bare)
            if found is not None and found[1][1] > 0:
                ratios[row] = (found[0], run[row] / found[1][1])
    return ratios


def cell(name, row, form, runs, starts, ratios):
    if row == "first screen ms, net":
        value = median(starts[name])
    else:
        value = median(r.get(row) for r in runs[name])
    if value is None:
        return "–"
    shown = form.format(value)
    rounds = [r[row] for r in ratios[name] if row in r]
    if rounds:
        shown += f" ×{median(ratio for _, ratio in rounds):.2f}"
    return shown


def rtm_ratios(names, runs, starts):
    """NAME-rtm against NAME, figure by figure: each the median of one round's
    ratios, and the first screens' medians' ratio."""
    lines = []
    for name in names:
        base = name[:-len("-rtm")] if name.endswith("-rtm") else None
        if base not in names:
            continue
        parts = []
        # The medians' ratio: a start's net time is small beside its noise,
        # and one start's ratio to another's swings widely.
        if median(starts[name]) and median(starts[base]):
            parts.append(f"first screen ×{median(starts[name]) / median(starts[base]):.2f}")
        for row, _ in ROWS_SHOWN:
            if row.endswith(("CPU %", "RSS MB")) and not row.startswith("idle"):
                rounds = [a[row] / b[row] for a, b in zip(runs[name], runs[base])
                          if a.get(row) is not None and b.get(row)]
                if rounds:
                    parts.append(f"{row.replace(' CPU %', '').replace(' MB', '')} ×{median(rounds):.2f}")
        lines.append(f"{name} / {base}: " + ", ".join(parts))
    return lines


BARE_LOOPS = "bare loops"


def rotated(names, by):
    """The names in turn, starting with the by-th: each round starts with
    another, so that no program always runs first or after the same one."""
    by %= len(names)
    return names[by:] + names[:by]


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
    bare_loop = os.path.abspath(os.path.join(args.build, "bench", "bare_loop"))
    if not os.access(bare_loop, os.X_OK):
        sys.exit(f"no {bare_loop}: build it first (it is the floor every figure is measured against)")

    # The first screens come first, before any probe is placed (a uprobe on a
    # program's file slows every start of it), one start of each program in
    # turn after one of the bare loop, so that they share whatever else the
    # machine is doing; each counts net of the bare loop's start beside it.
    # The order of the programs turns from one start, and one round, to the
    # next.
    print(f"first screens: {args.starts} starts each", file=sys.stderr)
    starts = {name: [] for name in programs}
    trivial = []
    for start in range(args.starts):
        floor = first_screen_ms([bare_loop, "0"], BARE_MARKER, 1)
        if not floor:
            continue
        trivial.append(floor[0])
        for name in rotated(list(programs), start):
            kind, path = programs[name]
            marker = b"QUIT" if kind == "snail" else PEERS[name][1]
            starts[name] += [ms - floor[0] for ms in first_screen_ms([path], marker, 1)]

    counter = DrawCounter()
    runs = {name: [] for name in programs}
    bare_runs = {rate: [] for rate in BARE_RATES}
    ratios = {name: [] for name in programs}
    try:
        for rep in range(args.reps):
            round_runs = {}
            bare = {}
            for name in rotated(list(programs) + [BARE_LOOPS], rep):
                print(f"run {rep + 1}/{args.reps}: {name}", file=sys.stderr)
                if name == BARE_LOOPS:
                    bare = {rate: measure_bare(bare_loop, rate, args.window) for rate in BARE_RATES}
                    continue
                kind, path = programs[name]
                if kind == "snail":
                    round_runs[name] = measure_snail(path, args.window, counter)
                else:
                    _, marker, key = PEERS[name]
                    round_runs[name] = measure_peer(path, marker, key, args.window)
            for rate, figures in bare.items():
                bare_runs[rate].append(figures)
            for name in programs:
                runs[name].append(round_runs[name])
                ratios[name].append(with_floor(round_runs[name], bare))
    finally:
        counter.remove()

    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    load = open("/proc/loadavg").read().split()[0]
    print(f"{os.cpu_count()} CPUs ({cpu}), load {load}; {args.reps} runs, {args.window:g} s windows, medians;"
          f" first screens over {args.starts} starts each, net of the bare loop's"
          f" {median(trivial) or float('nan'):.2f} ms")
    print()
    names = list(programs)
    rows = [(row, form) for row, form in ROWS_SHOWN]
    cells = {row: [cell(name, row, form, runs, starts, ratios) for name in names] for row, form in rows}
    for row in cells:
        if "passes" in row:
            cells[row] = ["n/a" if c == "–" and programs[n][0] == "snail" else c for c, n in zip(cells[row], names)]
    widths = [max(len(n), *(len(cells[row][i]) for row, _ in rows)) for i, n in enumerate(names)]
    width = max(len(r) for r, _ in rows)
    print("| " + "what".ljust(width) + " | " + " | ".join(n.rjust(w) for n, w in zip(names, widths)) + " |")
    print("|" + "-" * (width + 2) + "|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row, _ in rows:
        print("| " + row.ljust(width) + " | " + " | ".join(c.rjust(w) for c, w in zip(cells[row], widths)) + " |")
    print()
    print("×N: CPU time as a multiple of the bare loop's that wakes as often, in the same round.")
    print("bare loop: " + ", ".join(
        f"{rate}/s {median(w for w, _ in bare_runs[rate]) or 0:.1f} wake-ups, "
        f"{median(c for _, c in bare_runs[rate]) or 0:.3f} %" for rate in BARE_RATES))
    for line in rtm_ratios(names, runs, starts):
        print(line)
    if any("passes" in row and "n/a" in c for row, cs in cells.items() for c in cs) or counter.failures:
        for failure in dict.fromkeys(counter.failures):
            print(f"passes not counted: {failure}")


if __name__ == "__main__":
    main()
