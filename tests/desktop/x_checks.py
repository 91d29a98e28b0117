"""What the tests that run the program on a private X server share: skipping where a tool is
missing (a failure in CI), checks that are counted rather than stopping the test, bounded
waits, and the X server itself."""

import os
import subprocess
import sys
import time

SKIP = 77
IN_CI = os.environ.get("CI") == "true"

failures = []


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(1 if IN_CI else SKIP)


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def outcome():
    """The test's exit status from its checks."""
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


def wait_for(find, what, seconds=10.0, retry_on=()):
    """Polls `find` until it gives something true; an exception in `retry_on` counts as
    nothing found yet."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except retry_on:
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def start_xvfb(*options):
    """A private X server on a free display, ready once it names the display; gives the
    display and the server's process."""
    read_end, write_end = os.pipe()
    # -noreset: a desktop's X server outlives its clients. Without it the server resets as
    # soon as its last client leaves, and the accessibility bus launcher is one that comes
    # and goes at once (it only sets AT_SPI_BUS on the root window): a client connecting at
    # that moment is dropped with the others ("could not connect to display"), and the
    # property is lost.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), *options, "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=[write_end], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        skip("Xvfb did not start")
    return f":{number}", server
