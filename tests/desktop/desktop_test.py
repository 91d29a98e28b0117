#!/usr/bin/python3
"""The program on a real X server under a window manager (IceWM, which honours the Motif
hints): what its title bar offers, its icon, where its boxes stand, and how close requests
from outside end it, box or no box; and on a server with no window manager, where nothing
frames or places the notice, that it still stands in the middle of the screen.

Usage: tests/desktop_test.py PROGRAM. Exits 77 (skipped) where the machine lacks a tool it
needs, except in CI, where that is a failure.
"""

import os
import re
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
    # In a UTF-8 locale that every system has: in the C locale IceWM draws no caption.
    manager = subprocess.Popen(["icewm"], env=dict(ENV, ICEWM_PRIVCFG=config, LANG="C.UTF-8"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
             "icewm")
    return server, manager


def title_of(window):
    """_NET_WM_NAME read as its bytes, whatever the locale."""
    values = run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_NAME", "8c",
                 "_NET_WM_NAME").partition("=")[2]
    try:
        return bytes(int(v) for v in values.split(",")).decode()
    except ValueError:
        return None


def windows_of(process):
    """The process's shown windows that bear the title. Not xdotool's --name: it reads
    WM_NAME through the locale, and so never matches this title."""
    found = run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid))
    return [window for window in map(int, found.split()) if title_of(window) == TITLE]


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


def children(window):
    """(id, name, x, width) of each child of an X window, x within the window."""
    found = []
    for line in run("xwininfo", "-children", "-id", str(window)).splitlines():
        match = re.match(r'\s+(0x[0-9a-f]+) "([^"]*)": \(.*\)\s+(\d+)x\d+\+(-?\d+)\+', line)
        if match:
            ident, name, width, x = match.groups()
            found.append((int(ident, 16), name, int(x), int(width)))
    return found


def parent(window):
    line = [l for l in run("xwininfo", "-children", "-id", str(window)).splitlines()
            if "Parent window id" in l][0]
    return int(line.split()[3], 16)


def title_bar(window):
    """IceWM's title bar over a client window (its container's parent is the frame): the
    bar's window, its width and the x ranges of its buttons."""
    frame = parent(parent(window))
    bar, _, _, width = [c for c in children(frame) if c[1] == "TitleBar"][0]
    return bar, width, [(x, x + w) for _, _, x, w in children(bar)]


def caption_ink(window):
    """How wide the manager drew the caption: the dark columns of the title bar between its
    buttons, from the first to the last."""
    bar, width, buttons = title_bar(window)
    picture = subprocess.run(["import", "-window", str(bar), "-colorspace", "gray", "-depth", "8",
                              "pgm:-"],
                             capture_output=True, env=ENV).stdout
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+\d+\s", picture)
    columns, rows = int(header[1]), int(header[2])
    pixels = picture[header.end():]
    dark = [x for x in range(columns)
            if not any(left <= x < right for left, right in buttons)
            and any(pixels[y * columns + x] < 100 for y in range(rows))]
    return (dark[-1] - dark[0] + 1 if dark else 0), width, sum(r - l for l, r in buttons)


def drawn_caption(window):
    """caption_ink once the manager has drawn a caption at all."""
    ink = caption_ink(window)
    return ink if ink[0] > 0 else None


def check_caption_whole(box, window, what):
    """The box's title bar holds the caption, as wide as the main window's bar draws it,
    and its buttons."""
    whole, _, _ = wait_for(lambda: drawn_caption(window), "the main window's caption")
    shown, width, buttons = wait_for(lambda: drawn_caption(box), "the box's caption")
    print(f"     {what}: title bar {width} px, its buttons {buttons} px, the caption "
          f"{whole} px in the manager's font, drawn {shown} px")
    check(width >= whole + buttons, f"{what}: its title bar holds the caption and the buttons")
    check(shown >= whole - 1, f"{what}: the caption drawn whole")


def client_geometry(window):
    info = {}
    for line in run("xwininfo", "-id", str(window)).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


def check_notice_centred_without_manager(program):
    """With no window manager nothing frames or moves the notice, and Qt would put it over
    the main window: it must centre itself on the screen."""
    display = ENV["DISPLAY"]
    ENV["DISPLAY"], server = start_xvfb("-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                        "-dpi", "96")
    try:
        process = subprocess.Popen([program], env=ENV)
        window = wait_for(lambda: windows_of(process), "the window")[0]
        run("xdotool", "mousemove", "--window", str(window), *map(str, CALCULATE), "click", "1")
        box = wait_for(lambda: [w for w in windows_of(process) if w != window], "the notice")[0]
        x, y, width, height = client_geometry(box)
        off = (x + width / 2 - SCREEN[0] / 2, y + height / 2 - SCREEN[1] / 2)
        print(f"     without a window manager: the notice {width}x{height} at {x},{y}, "
              f"centre off by {off}")
        check(abs(off[0]) <= 2 and abs(off[1]) <= 2,
              "the notice centred on the screen without a window manager")
        process.kill()
        process.wait()
    finally:
        server.terminate()
        ENV["DISPLAY"] = display


# How each close request is made: from the window manager, or a signal as a session sends.
def close_by_manager(process, window):
    run("icesh", "-w", str(window), "close")


def destroy_window(process, window):
    run("xdotool", "windowclose", str(window))


def close_by_signal(number):
    return lambda process, window: process.send_signal(number)


CLOSE_REQUESTS = [
    ("the manager's Close", close_by_manager),
    ("the window destroyed", destroy_window),
    ("SIGTERM", close_by_signal(signal.SIGTERM)),
    ("SIGINT", close_by_signal(signal.SIGINT)),
    ("SIGHUP", close_by_signal(signal.SIGHUP)),
]
BOXES = [("no box", None), ("the notice", ""), ("an error box", "00")]


def check_box_destroyed(program, box, text):
    """Another client destroys the box's window: the window beneath takes the next click,
    which opens the box again, and the manager's Close still ends the program."""
    process, window = start_program(program)
    opened = open_box(process, window, text)
    destroy_window(process, opened)
    try:
        reopened = open_box(process, window, "")
    except AssertionError:
        reopened = None
    check(reopened is not None, f"{box} destroyed: the window takes the next click")
    if reopened is not None:
        close_by_manager(process, reopened)
    close_by_manager(process, window)
    code = ends_with(process)
    check(code == 0, f"{box} destroyed, then the manager's Close: exit {code}")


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
                            check_caption_whole(opened, window, box)
                    close(process, window)
                    code = ends_with(process)
                    check(code == 0, f"{request} with {box}: exit {code}")
            for box, text in BOXES[1:]:
                check_box_destroyed(program, box, text)
        finally:
            manager.terminate()
            server.terminate()
    check_notice_centred_without_manager(program)
    return outcome()


if __name__ == "__main__":
    for tool in ("Xvfb", "icewm", "icesh", "xdotool", "xprop", "xwininfo", "import"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    ENV = dict(os.environ, QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8")
    for variable in ("LC_ALL", "LC_NUMERIC", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
        ENV.pop(variable, None)
    sys.exit(main(sys.argv[1]))
