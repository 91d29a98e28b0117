#!/usr/bin/python3
"""The program on a Wayland compositor, weston's headless one: it starts, paints and ends
with exit code 0 on a session's SIGTERM; its window frames itself without Qt's decoration;
and the compositor's close request ends it with exit code 0, with a box open or not.

Usage: tests/wayland_test.py PROGRAM WAYLAND_WINDOW (the helper that looks from inside).
Exits 77 (skipped) where weston or Qt's Wayland plugin is missing, except in CI, where that
is a failure.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_checks import check, outcome, skip, wait_for

CASES = ["frame", "close", "close-notice", "close-error"]


def start_weston(runtime):
    """A headless weston on a socket of its own, ready once the socket is there."""
    socket = f"ec-test-{os.getpid()}"
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024",
         "--height=768", f"--socket={socket}", "--idle-time=0"],
        env=dict(ENV, XDG_RUNTIME_DIR=runtime), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), "weston's socket")
    ENV.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket)
    return weston


def run_helper(helper, case):
    done = subprocess.run([helper, case], env=ENV, capture_output=True, text=True, timeout=60)
    if 'platform plugin "wayland"' in done.stderr:
        skip("Qt's Wayland platform plugin is not installed (Debian: qt6-wayland)")
    print(done.stdout, end="")
    check(done.returncode == 0, f"{case}: exit {done.returncode} {done.stderr.strip()[-300:]}")


def check_program(program):
    """The program itself stays up, painted, until the session's SIGTERM ends it."""
    process = subprocess.Popen([program], env=ENV, stderr=subprocess.PIPE, text=True)
    time.sleep(2)
    running = process.poll() is None
    process.send_signal(signal.SIGTERM)
    try:
        code = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        code = "still running"
    errors = process.stderr.read().strip()
    check(running and code == 0, f"the program runs and ends 0 on SIGTERM: {code} {errors}")


def main(program, helper):
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        weston = start_weston(runtime)
        try:
            for case in CASES:
                run_helper(helper, case)
            check_program(program)
        finally:
            weston.terminate()
            weston.wait(timeout=10)
    return outcome()


if __name__ == "__main__":
    if shutil.which("weston") is None:
        skip("weston is not installed")
    ENV = dict(os.environ, QT_QPA_PLATFORM="wayland", LANG="ru_RU.UTF-8")
    for variable in ("LC_ALL", "LC_NUMERIC", "DISPLAY", "QT_SCALE_FACTOR"):
        ENV.pop(variable, None)
    sys.exit(main(sys.argv[1], sys.argv[2]))
