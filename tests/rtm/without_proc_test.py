#!/usr/bin/env python3
"""snail-rtm that cannot read /proc/self/exe refuses to start, even from a
folder that holds a module, and none of that module's code runs. It needs a
private mount namespace in which /proc is hidden: unshare makes one, as root
or, for another user, inside a user namespace of its own; where neither can
be had it reports itself skipped (77)."""
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM, MODULE_FOLDER, MARKER = sys.argv[1:4]
NAME = "libsnail-rtm.so"
SKIP = 77

# Inside the namespace: /proc hidden under an empty file system, then the
# program started from its own folder, with the library search path there.
HIDE_PROC = """
mount -t tmpfs none /proc || exit 77
test -e /proc/self/exe && exit 77
cd "$1" && LD_LIBRARY_PATH=. exec ./snail-rtm
"""


def main():
    if shutil.which("unshare") is None:
        print("skipped: needs unshare (Debian package util-linux) for a private mount namespace")
        return SKIP
    as_root = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    root = tempfile.mkdtemp(prefix="snail-rtm-")
    try:
        folder = os.path.join(root, "bin")
        installed = os.path.normpath(os.path.join(folder, MODULE_FOLDER))
        os.makedirs(folder)
        os.makedirs(installed, exist_ok=True)
        shutil.copy(PROGRAM, os.path.join(folder, "snail-rtm"))
        for place in (folder, installed):
            shutil.copy(MARKER, os.path.join(place, NAME))
        mark = os.path.join(root, "mark")
        done = subprocess.run(
            ["unshare", *as_root, "--mount", "--propagation", "private", "sh", "-c", HIDE_PROC,
             "sh", folder], env=dict(os.environ, SNAIL_RTM_MARKER=mark), stdin=subprocess.DEVNULL,
            capture_output=True, timeout=30)
        if done.returncode == SKIP or (done.returncode != 127 and b"unshare:" in done.stderr):
            print("skipped: no private mount namespace here:", done.stderr.decode().strip())
            return SKIP
        lines = done.stderr.decode().splitlines()
        failures = []
        if done.returncode != 127:
            failures.append("exit status %d, expected 127" % done.returncode)
        if len(lines) != 1 or "cannot tell where this program is" not in lines[0]:
            failures.append("stderr: %r" % lines)
        if done.stdout:
            failures.append("stdout: %r" % done.stdout)
        if os.path.exists(mark):
            failures.append("the module's code ran")
        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
