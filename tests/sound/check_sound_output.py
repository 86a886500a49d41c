#!/usr/bin/env python3
"""Runs play_tones against the sound library with a configuration made for
the test alone, and checks what reached the device.

  check_sound_output.py PLAY_TONES capture     tones captured through the file plugin
  check_sound_output.py PLAY_TONES no-device   the default device does not exist
  check_sound_output.py PLAY_TONES no-library  the library file cannot be loaded

Exits 77 (skipped) where the case needs the library and the machine lacks it
(Debian package libasound2): without it, capture and no-device would pass
without ever reaching the device.
"""

import array
import ctypes
import math
import os
import subprocess
import sys
import tempfile

SKIPPED = 77
RATE = 48000
TICKS_PER_SECOND = 18.2
LENGTH_TOLERANCE = 0.010  # seconds
FREQUENCY_TOLERANCE = 0.02
FULL_SCALE = 32767

# The winner's tones, then the draw's, as the game plays them.
TONES = [(800, 2), (30000, 2), (800, 2), (30000, 1), (1600, 4),
         (208, 4), (30000, 1), (208, 4)]


def is_rest(frequency):
    return frequency >= 20000


def run(play_tones, config_text, tmp, *args):
    config = os.path.join(tmp, "asound.conf")
    with open(config, "w") as f:
        f.write(config_text)
    env = dict(os.environ, ALSA_CONFIG_PATH=config)
    result = subprocess.run([play_tones, *args], env=env, capture_output=True, timeout=60)
    problems = []
    if result.returncode != 0:
        problems.append(f"play_tones exited with {result.returncode}")
    if result.stdout or result.stderr:
        problems.append(f"play_tones printed {result.stdout!r} {result.stderr!r}")
    return problems


def file_config(path):
    return ("pcm.!default {\n  type file\n  slave.pcm { type null }\n"
            f'  file "{path}"\n  format "raw"\n}}\n')


def sound_segments(samples):
    """(first, end) of each stretch of sound between silences of 1 ms or more."""
    segments, start, quiet = [], None, 0
    for n, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = n
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= RATE // 1000:
                segments.append((start, n - quiet + 1))
                start, quiet = None, 0
    if start is not None:
        segments.append((start, len(samples) - quiet))
    return segments


def upward_crossings(samples, first, end):
    """Times, in samples, where the wave crosses zero going up."""
    times = []
    for n in range(first + 1, end):
        a, b = samples[n - 1], samples[n]
        if a < 0 <= b:
            times.append(n - 1 + a / (a - b))
    return times


def split_tones(samples, first, end, frequencies):
    """Splits one stretch of sound into its tones by where the period changes:
    [(first, end, measured frequency)] for the expected frequencies in order."""
    times = upward_crossings(samples, first, end)
    periods = [RATE / f for f in frequencies]
    owner = []  # the tone each crossing-to-crossing interval belongs to, or None
    for a, b in zip(times, times[1:]):
        d = b - a
        best = min(range(len(periods)), key=lambda i: abs(math.log(d / periods[i])))
        owner.append(best if abs(d / periods[best] - 1) < 0.1 else None)
    tones, edge = [], first
    for i in range(len(frequencies)):
        mine = [j for j, o in enumerate(owner) if o == i]
        if len(mine) < 2 or mine != list(range(mine[0], mine[-1] + 1)):
            return None
        t0, t1 = times[mine[0]], times[mine[-1] + 1]
        frequency = len(mine) * RATE / (t1 - t0)
        if i + 1 < len(frequencies):
            following = [j for j, o in enumerate(owner) if o == i + 1]
            if not following:
                return None
            cut = (t1 + times[following[0]]) / 2
        else:
            cut = end
        tones.append((edge, cut, frequency))
        edge = cut
    return tones


def check_capture(samples):
    problems = []
    expected_total = sum(t for _, t in TONES) / TICKS_PER_SECOND
    if abs(len(samples) / RATE - expected_total) > LENGTH_TOLERANCE:
        problems.append(f"{len(samples) / RATE:.4f} s captured, {expected_total:.4f} s expected")

    # The audible tones fall into stretches of sound between the rests.
    groups, rests = [[]], []
    for frequency, ticks in TONES:
        if is_rest(frequency):
            rests.append(ticks / TICKS_PER_SECOND)
            groups.append([])
        else:
            groups[-1].append((frequency, ticks))
    segments = sound_segments(samples)
    if len(segments) != len(groups):
        return problems + [f"{len(segments)} stretches of sound, {len(groups)} expected"]
    if segments[0][0] / RATE > LENGTH_TOLERANCE:
        problems.append(f"sound starts {segments[0][0] / RATE:.4f} s in")

    for k, rest in enumerate(rests):
        gap = (segments[k + 1][0] - segments[k][1]) / RATE
        if abs(gap - rest) > LENGTH_TOLERANCE:
            problems.append(f"rest {k + 1} lasts {gap:.4f} s, {rest:.4f} s expected")

    for (first, end), group in zip(segments, groups):
        frequencies = [f for f, _ in group]
        tones = split_tones(samples, first, end, frequencies)
        if tones is None:
            problems.append(f"sound at {first / RATE:.3f} s is not {frequencies} Hz in turn")
            continue
        for (a, b, measured), (frequency, ticks) in zip(tones, group):
            where = f"{frequency} Hz tone at {a / RATE:.3f} s"
            if abs(measured / frequency - 1) > FREQUENCY_TOLERANCE:
                problems.append(f"{where} measures {measured:.1f} Hz")
            length, wanted = (b - a) / RATE, ticks / TICKS_PER_SECOND
            if abs(length - wanted) > LENGTH_TOLERANCE:
                problems.append(f"{where} lasts {length:.4f} s, {wanted:.4f} s expected")
            peak = max(abs(s) for s in samples[int(a):int(b)])
            if not FULL_SCALE / 8 <= peak <= FULL_SCALE / 2:
                problems.append(f"{where} peaks at {peak}, not a modest level")
        # A clean wave moves no faster than a sine at the stretch's highest
        # frequency; a click is a jump beyond that.
        peak = max(abs(s) for s in samples[first:end])
        limit = peak * 2 * math.pi * max(frequencies) / RATE * 1.02 + 2
        jump = max(abs(samples[n + 1] - samples[n]) for n in range(max(first - 1, 0), min(end, len(samples) - 1)))
        if jump > limit:
            problems.append(f"a jump of {jump} in the sound at {first / RATE:.3f} s")
    return problems


def have_sound_library():
    try:
        ctypes.CDLL("libasound.so.2")
        return True
    except OSError:
        return False


def main():
    play_tones, case = sys.argv[1], sys.argv[2]
    if case in ("capture", "no-device") and not have_sound_library():
        print("libasound.so.2 is missing (Debian package libasound2): skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory() as tmp:
        capture = os.path.join(tmp, "out.raw")
        if case == "capture":
            problems = run(play_tones, file_config(capture), tmp)
            if not os.path.exists(capture):
                problems.append("nothing reached the device")
            else:
                samples = array.array("h")
                with open(capture, "rb") as f:
                    samples.frombytes(f.read())
                if sys.byteorder == "big":
                    samples.byteswap()
                problems += check_capture(samples)
        elif case == "no-device":
            problems = run(play_tones, 'pcm.!default { type hw card "snail_no_such_card" }\n', tmp)
        elif case == "no-library":
            problems = run(play_tones, file_config(capture), tmp, "libsnail-no-such-library.so.2")
            if os.path.exists(capture):
                problems.append("sound reached the device without the library")
        else:
            problems = [f"unknown case {case}"]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
