#!/usr/bin/python3
"""Started where no window can open, the program says in one line what is missing and
fails with status 1: no abort, no advice to reinstall.

Usage: tests/no_display_test.py PROGRAM.
"""

import os
import subprocess
import sys

# (what is tried, the environment's changes, a word the line must hold)
CASES = [
    ("no display at all", {"QT_QPA_PLATFORM": None}, "no X11 or Wayland display"),
    ("no display, X11 asked for", {"QT_QPA_PLATFORM": "xcb"}, "no X11 or Wayland display"),
    ("a display that is not there", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":987"}, ":987"),
    ("a plugin that does not exist", {"QT_QPA_PLATFORM": "nosuch"}, "nosuch"),
]


def main(program):
    failures = 0
    for what, changes, word in CASES:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update({k: v for k, v in changes.items() if v is not None})
        for k in [k for k, v in changes.items() if v is None]:
            env.pop(k, None)
        done = subprocess.run([program], env=env, capture_output=True, text=True, timeout=30)
        lines = done.stderr.splitlines()
        good = done.returncode == 1 and len(lines) == 1 and word in lines[0]
        print(("ok   " if good else "FAIL ") + f"{what}: exit {done.returncode}, {lines}")
        failures += not good
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
