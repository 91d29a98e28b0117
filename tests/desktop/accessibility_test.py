#!/usr/bin/python3
"""Reads and drives the running program through the desktop's accessibility bus (AT-SPI),
as a screen reader or an outside test tool would.

Usage: tests/accessibility_test.py PROGRAM. It runs itself again inside a session bus of
its own. Exits 77 (skipped) where the machine lacks what it needs, except in CI, where that
is a failure.
"""

import os
import shutil
import subprocess
import sys
import time

import x_checks
from x_checks import check, outcome, skip, start_xvfb

PRIVATE_BUS_MARK = "ACCESSIBILITY_TEST_PRIVATE_BUS"
if not os.environ.get(PRIVATE_BUS_MARK):
    if shutil.which("dbus-run-session") is None:
        skip("dbus-run-session is not installed")
    os.environ[PRIVATE_BUS_MARK] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError:
    skip("python3-pyatspi is not installed")

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
for tool in ("Xvfb", "xdotool"):
    if shutil.which(tool) is None:
        skip(f"{tool} is not installed")
if not os.path.exists(LAUNCHER):
    skip("at-spi2-core is not installed")

def wait_for(find, what, seconds=10.0):
    # An object may go away while the tree is read: then it is read again.
    return x_checks.wait_for(find, what, seconds, retry_on=GLib.Error)


def bus_name_owned(name):
    """Whether some client owns `name` on the session bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                              GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def by_role(node, role):
    return [n for n in descendants(node) if n.getRole() == role]


def named(nodes, name):
    matches = [n for n in nodes if n.name == name]
    return matches[0] if matches else None


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def press(button):
    button.queryAction().doAction(0)


def set_text(entry, text):
    entry.queryEditableText().setTextContents(text)


def dialogs(app):
    return [n for n in descendants(app) if n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)]


def texts_of(dialog):
    return [n.name for n in by_role(dialog, pyatspi.ROLE_LABEL) if n.name]


def wait_for_dialog(app, text):
    """The dialog that shows `text`, once it is on the bus; None after a while."""
    try:
        return wait_for(lambda: next((d for d in dialogs(app) if text in texts_of(d)), None),
                        f"a dialog showing {text!r}")
    except AssertionError:
        return None


def pump(seconds):
    """Hands the events of the bus that came meanwhile to their listeners."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.02)


class Announcements:
    """What the program announces: the names of its notifications as each comes to show,
    which is when a screen reader such as Orca says them."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")

    def on_showing(self, event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            self.heard.append(event.source.name)

    def take(self, seconds=1.0):
        pump(seconds)
        heard, self.heard = self.heard, []
        return heard


def icon_names(dialog):
    return [n.name for n in by_role(dialog, pyatspi.ROLE_IMAGE) if n.name]


def close_dialog(app, dialog):
    press(named(by_role(dialog, pyatspi.ROLE_PUSH_BUTTON), "OK"))
    wait_for(lambda: not dialogs(app), "the dialog to close")


def read_and_close_dialog(app, text, what, icons):
    dialog = wait_for_dialog(app, text)
    check(dialog is not None and dialog.name == "Элементный состав",
          f"{what} readable: {[(d.name, texts_of(d)) for d in dialogs(app)]}")
    if dialog is not None:
        check(icon_names(dialog) == icons, f"{what}'s icon named {icons}: {icon_names(dialog)}")
        close_dialog(app, dialog)


def shown_windows(env, pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True).stdout
    return set(found.split())


def check_box_destroyed(app, env, pid, entry):
    """Another client destroys the error box's window: the box is gone from the tree, and the
    window beneath takes keys again."""
    window = wait_for(lambda: shown_windows(env, pid), "the window on the X server")
    set_text(entry, "00")
    press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Расчёт"))
    wait_for_dialog(app, "Invalid floating point operation.")
    box = wait_for(lambda: shown_windows(env, pid) - window, "the box on the X server")
    subprocess.run(["xdotool", "windowclose", *box], env=env, check=True)
    try:
        wait_for(lambda: not dialogs(app), "the destroyed box to leave the tree", seconds=3)
    except AssertionError:
        pass
    check(not dialogs(app), f"no box left once destroyed: {[d.name for d in dialogs(app)]}")
    subprocess.run(["xdotool", "windowfocus", "--sync", *window, "key", "End", "type", "7"],
                   env=env, check=True)
    text = entry.queryText()
    try:
        wait_for(lambda: text.getText(0, -1) == "007", "the typed key", seconds=3)
    except AssertionError:
        pass
    check(text.getText(0, -1) == "007",
          f"the window takes keys after the box is destroyed: {text.getText(0, -1)!r}")


def main(program):
    display, server = start_xvfb("-screen", "0", "1024x768x24")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("LC_ALL", None)
    env.pop("LC_NUMERIC", None)
    bus = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env)
    calculator = None
    try:
        # The program looks for the accessibility bus as it starts: the launcher owns it first.
        wait_for(lambda: bus_name_owned("org.a11y.Bus"), "the accessibility bus launcher")
        calculator = subprocess.Popen([program], env=env)
        app = wait_for(lambda: application_of(calculator.pid), "the program on the bus")
        frame = wait_for(lambda: named(by_role(app, pyatspi.ROLE_FILLER) + by_role(app, pyatspi.ROLE_FRAME),
                                       "Элементный состав") or app.getChildAtIndex(0), "the window")
        check(frame.name == "Элементный состав", f"window named {frame.name!r}")

        elements = [("C", "Углерод"), ("H", "Водород"), ("O", "Кислород"), ("N", "Азот"), ("S", "Сера")]
        entries = wait_for(lambda: by_role(app, pyatspi.ROLE_TEXT), "the entries")
        letters = by_role(app, pyatspi.ROLE_LABEL)
        check([e.name for e in entries] == [s for s, _ in elements], "entries named by their letters")
        for entry, (symbol, name) in zip(entries, elements):
            check(entry.description == f"{name}: число атомов", f"{symbol} entry described as {name}")
            targets = [r.getTarget(0).name for r in entry.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            check(targets == [symbol], f"{symbol} entry labelled by its letter")
            letter = named(letters, symbol)
            check(letter is not None and letter.description.startswith(f"{name}, "),
                  f"letter {symbol} tells the element and its mass: {letter.description!r}")
        # With no window manager the window asks for the focus itself: keys typed at the
        # X server reach the carbon entry and replace its selected "0".
        subprocess.run(["xdotool", "type", "--delay", "30", "12"], env=env, check=True)
        carbon = entries[0].queryText()
        try:
            wait_for(lambda: carbon.getText(0, -1) == "12", "the typed text", seconds=3)
        except AssertionError:
            pass
        check(carbon.getText(0, -1) == "12", f"typing 12 at start-up gives {carbon.getText(0, -1)!r}")
        check(entries[0].getState().contains(pyatspi.STATE_FOCUSED), "the carbon entry focused")

        buttons = [b.name for b in by_role(app, pyatspi.ROLE_PUSH_BUTTON)]
        check(buttons == ["Выход", "Расчёт", "Сброс"], f"buttons {buttons}")

        announcements = Announcements()
        for entry, text in zip(entries, ["6", "12", "6", "0", "0"]):
            set_text(entry, text)
        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Расчёт"))
        molar = wait_for(lambda: named(by_role(app, pyatspi.ROLE_LABEL), "180 гр/моль"), "the molar mass")
        glucose = "Молярная масса соединения 180 гр/моль, C 39,99 %, H 6,73 %, O 53,28 %"
        heard = announcements.take()
        check(heard == [glucose], f"the results announced once: {heard}")
        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Расчёт"))
        heard = announcements.take()
        check(heard == [glucose], f"and once again at the next calculation: {heard}")
        check(molar.description == "Молярная масса соединения", "molar mass described")
        results = {n.description: n.name for n in by_role(app, pyatspi.ROLE_LABEL)
                   if n.description.endswith("массовая доля")}
        check(results.get("Углерод: массовая доля") == "39,99 %", f"carbon fraction {results}")
        check(results.get("Водород: массовая доля") == "6,73 %", "hydrogen fraction")
        check(results.get("Кислород: массовая доля") == "53,28 %", "oxygen fraction")

        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Сброс"))
        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Расчёт"))
        read_and_close_dialog(app, "Введите значения", "notice", [])

        carbon_entry = wait_for(lambda: by_role(app, pyatspi.ROLE_TEXT), "the entries")[0]
        set_text(carbon_entry, "00")
        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Расчёт"))
        read_and_close_dialog(app, "Invalid floating point operation.", "error box", ["Ошибка"])
        check(announcements.take(0.2) == [], "a refused calculation announces nothing")

        check_box_destroyed(app, env, calculator.pid, carbon_entry)

        press(named(by_role(app, pyatspi.ROLE_PUSH_BUTTON), "Выход"))
        check(calculator.wait(timeout=10) == 0, "Выход ends the program with exit code 0")
    finally:
        if calculator is not None and calculator.poll() is None:
            calculator.kill()
        bus.terminate()
        server.terminate()
    return outcome()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
