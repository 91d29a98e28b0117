#!/usr/bin/python3
"""The program on a real X server under a window manager (IceWM, which honours the Motif
hints): what its title bar offers, its icon, where its boxes stand, and how close requests
from outside end it, box or no box.

Usage: tests/desktop_test.py PROGRAM. Exits 77 (skipped) where the machine lacks a tool it
needs, except in CI, where that is a failure.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_checks import check, outcome, skip, start_xvfb, wait_for

TITLE = "Элементный состав"
SCREEN = (1024, 768)
# The calculate button's middle, in the form's client coordinates.
CALCULATE = (40 + 37, 140 + 12)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, env=ENV).stdout


def start_display(work):
    ENV["DISPLAY"], server = start_xvfb("-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                        "-dpi", "96")
    config = os.path.join(work, "icewm")
    os.makedirs(config)
    with open(os.path.join(config, "preferences"), "w") as preferences:
        preferences.write("ShowTaskBar=0\n")
    manager = subprocess.Popen(["icewm"], env=dict(ENV, ICEWM_PRIVCFG=config),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
             "icewm")
    return server, manager


def windows_of(process):
    found = run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name", TITLE)
    return [int(line) for line in found.split()]


def framed(window):
    return "=" in run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")


def outer_geometry(window):
    """The window with its frame, from the client's place and the manager's extents."""
    info = {}
    for line in run("xwininfo", "-id", str(window)).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    extents = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").split("=")[1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    return (int(info["Absolute upper-left X"]) - left, int(info["Absolute upper-left Y"]) - top,
            int(info["Width"]) + left + right, int(info["Height"]) + top + bottom)


def settled_geometry(window):
    """The framed geometry once it stops changing: the box may be moved once it is framed."""
    last = None
    for _ in range(40):
        now = outer_geometry(window)
        if now == last:
            return now
        last = now
        time.sleep(0.1)
    return last


def start_program(program):
    process = subprocess.Popen([program], env=ENV)
    window = wait_for(lambda: windows_of(process), "the window")[0]
    wait_for(lambda: framed(window), "the frame")
    return process, window


def open_box(process, window, text):
    """Types `text` into the carbon entry, presses Расчёт and gives the box's window."""
    if text:
        run("xdotool", "windowfocus", "--sync", str(window), "type", text)
    run("xdotool", "mousemove", "--window", str(window), *map(str, CALCULATE), "click", "1")
    box = wait_for(lambda: [w for w in windows_of(process) if w != window], "the box")[0]
    wait_for(lambda: framed(box), "the box's frame")
    return box


def ends_with(process):
    try:
        return process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        return "still running"


def check_title_bar(window):
    hints = run("xprop", "-id", str(window), "_MOTIF_WM_HINTS").split("=")[-1]
    # functions and decorations given; move, resize, close; border, resize handles, title
    check([int(v, 0) for v in hints.split(",")][:3] == [0x3, 0x26, 0xE], f"Motif hints {hints}")
    actions = run("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS")
    check("_NET_WM_ACTION_CLOSE" in actions, "the window manager offers Close")
    for absent in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"):
        check(absent not in actions, f"the window manager offers no {absent[15:]}")


def check_icon(window):
    icon = run("xprop", "-id", str(window), "-notype", "_NET_WM_ICON")
    check("Icon (16 x 16)" in icon and "Icon (48 x 48)" in icon, "_NET_WM_ICON of 16 and 48 px")


def check_centred(box, what):
    x, y, width, height = settled_geometry(box)
    off = (x + width / 2 - SCREEN[0] / 2, y + height / 2 - SCREEN[1] / 2)
    print(f"     {what}: framed {width}x{height} at {x},{y}, centre off by {off}")
    check(abs(off[0]) <= 2 and abs(off[1]) <= 2, f"{what} centred on the screen with its frame")


# How each close request is made: from the window manager, or a signal as a session sends.
def close_by_manager(process, window):
    run("icesh", "-w", str(window), "close")


def close_by_signal(number):
    return lambda process, window: process.send_signal(number)


CLOSE_REQUESTS = [
    ("the manager's Close", close_by_manager),
    ("SIGTERM", close_by_signal(signal.SIGTERM)),
    ("SIGINT", close_by_signal(signal.SIGINT)),
    ("SIGHUP", close_by_signal(signal.SIGHUP)),
]
BOXES = [("no box", None), ("the notice", ""), ("an error box", "00")]


def main(program):
    with tempfile.TemporaryDirectory() as work:
        server, manager = start_display(work)
        try:
            process, window = start_program(program)
            check_title_bar(window)
            check_icon(window)
            process.kill()
            process.wait()

            for request, close in CLOSE_REQUESTS:
                for box, text in BOXES:
                    process, window = start_program(program)
                    if text is not None:
                        opened = open_box(process, window, text)
                        if request == CLOSE_REQUESTS[0][0]:
                            check_centred(opened, box)
                    close(process, window)
                    code = ends_with(process)
                    check(code == 0, f"{request} with {box}: exit {code}")
        finally:
            manager.terminate()
            server.terminate()
    return outcome()


if __name__ == "__main__":
    for tool in ("Xvfb", "icewm", "icesh", "xdotool", "xprop", "xwininfo"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    ENV = dict(os.environ, QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8")
    for variable in ("LC_ALL", "LC_NUMERIC", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
        ENV.pop(variable, None)
    sys.exit(main(sys.argv[1]))
