#!/usr/bin/python3
"""Ctrl+C under the keyboard layouts the window's users type with: the results copied from a
button whether a Latin or the Russian layout is active, and with Russian as the only layout;
under Dvorak the C is where Dvorak has it; in an entry the entry's selection is copied, not
the results. The keys are pressed by their place (X keycode) through XTEST, as a keyboard
presses them, with the xkb group locked as a layout switcher locks it.

Usage: tests/keyboard_layout_test.py PROGRAM. Exits 77 (skipped) where the machine lacks a
tool it needs, except in CI, where that is a failure.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time

from x_checks import check, outcome, skip, start_xvfb, wait_for

# X keycodes (evdev): the key that bears C on an American keyboard, the one that bears I
# (Dvorak's C), and the left Control.
KEY_OF_C = 54
KEY_OF_I = 31
LEFT_CONTROL = 37
# In the form's client coordinates: the carbon entry's middle and the calculate button's.
CARBON = (40 + 25, 20 + 10)
CALCULATE = (40 + 37, 140 + 12)
RESULTS_START = "Молярная масса соединения"
EARLIER = "earlier"

US_RU = ("-layout", "us,ru")
RUSSIAN = ("-layout", "ru")
DVORAK = ("-layout", "us", "-variant", "dvorak")

# What is focused, the keymap, the locked group, the key pressed with Control, and what the
# clipboard then holds: the results, the carbon entry's text, or what was there before.
CASES = [
    ("button", US_RU, 1, KEY_OF_C, "results"),
    ("button", RUSSIAN, 0, KEY_OF_C, "results"),
    ("button", DVORAK, 0, KEY_OF_I, "results"),
    ("button", DVORAK, 0, KEY_OF_C, EARLIER),
    ("entry", US_RU, 1, KEY_OF_C, "6"),
    ("entry", RUSSIAN, 0, KEY_OF_C, "6"),
]


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, env=ENV, timeout=10).stdout


class Keyboard:
    """Key presses by keycode and the xkb group lock, through Xlib and XTEST."""

    XKB_USE_CORE_KBD = 0x100

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            skip(f"cannot open {display}")

    def lock_group(self, group):
        self.x11.XkbLockGroup(self.display, self.XKB_USE_CORE_KBD, group)
        self.x11.XSync(self.display, 0)

    def press_with_control(self, keycode):
        for code, down in ((LEFT_CONTROL, 1), (keycode, 1), (keycode, 0), (LEFT_CONTROL, 0)):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x11.XSync(self.display, 0)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def clipboard():
    return run("xclip", "-selection", "clipboard", "-o")


def copy_with_control(keyboard, keycode):
    """Puts EARLIER on the clipboard, presses the key with Control and gives the clipboard
    once it changes, or after a second in which it did not."""
    # xclip stays behind to serve the selection, holding its output open: not captured.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=EARLIER, text=True,
                   env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    wait_for(lambda: clipboard() == EARLIER, "the earlier clipboard")
    keyboard.press_with_control(keycode)
    deadline = time.monotonic() + 1.0
    while True:
        now = clipboard()
        if now != EARLIER or time.monotonic() > deadline:
            return now
        time.sleep(0.05)


def calculate(keyboard, window):
    """Shows the results of six carbons, under an American keymap, and gives once Ctrl+C
    copies them."""
    run("setxkbmap", "-layout", "us")
    keyboard.lock_group(0)
    run("xdotool", "windowfocus", "--sync", window, "type", "6")
    click(window, CALCULATE)
    wait_for(lambda: copy_with_control(keyboard, KEY_OF_C).startswith(RESULTS_START),
             "the results")


def click(window, place, times=1):
    run("xdotool", "mousemove", "--window", window, *map(str, place), "click", "--repeat",
        str(times), "1")


def check_case(keyboard, window, case):
    focus, keymap, group, keycode, expected = case
    what = f"Ctrl + keycode {keycode} on the {focus}, {' '.join(keymap)}, group {group + 1}"
    # A double click selects the entry's one word.
    click(window, *((CALCULATE, 1) if focus == "button" else (CARBON, 2)))
    run("setxkbmap", *keymap)
    keyboard.lock_group(group)
    copied = copy_with_control(keyboard, keycode)
    if expected == "results":
        check(copied.startswith(RESULTS_START), f"{what}: the results ({copied!r})")
    else:
        check(copied == expected, f"{what}: {expected!r} ({copied!r})")


def main(program):
    ENV["DISPLAY"], server = start_xvfb("-screen", "0", "1024x768x24")
    keyboard = Keyboard(ENV["DISPLAY"])
    process = subprocess.Popen([program], env=ENV, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid",
                                      str(process.pid)).split(), "the window")[0]
        calculate(keyboard, window)
        for case in CASES:
            check_case(keyboard, window, case)
    finally:
        process.kill()
        process.wait()
        keyboard.close()
        server.terminate()
    return outcome()


if __name__ == "__main__":
    for tool in ("Xvfb", "xdotool", "setxkbmap", "xclip"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    for library in ("X11", "Xtst"):
        if ctypes.util.find_library(library) is None:
            skip(f"lib{library} is not installed")
    ENV = dict(os.environ, QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8")
    for variable in ("LC_ALL", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
        ENV.pop(variable, None)
    sys.exit(main(sys.argv[1]))
