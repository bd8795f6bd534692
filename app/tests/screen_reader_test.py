#!/usr/bin/python3
"""The real program as a screen reader meets it: through the accessibility bus
(AT-SPI), on a virtual display, driven by synthesized keys alone.

    screen_reader_test.py QOR_PROGRAM [LOG_FILE]

Starts Xvfb and a private session bus, then the program with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in a temporary directory with two castles
and two targets, and checks:
- every control that takes input or shows a result has a name, and no two
  share one; the tab bar offers its tabs only;
- the two choosers tell their current entry, read as words, and tell the new
  one when it changes;
- a calculation by keys alone ends with the focus on the result field, whose
  text is the departure and whose description names it with its label;
- the tab bar, when it takes the focus, names its page, and a castle added
  by keys is told as a notification;
- the attack plan opens by Ctrl+P, its controls are named, and it is filled
  and copied by keys alone.
Prints what a screen reader is told (focus, names, texts) on the way; with
LOG_FILE also writes it there. Needs Debian's python3-pyatspi, at-spi2-core,
dbus, xvfb and xdotool; runs with Debian's own /usr/bin/python3.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

INI = (b"[Burgen]\r\n01=10:10:Heimat:2:1:0\r\n02=20:20:Nord:0:0:0\r\n\r\n"
       b"[Recent]\r\n01=512:390\r\n02=13:14\r\n")


def outer(program, log_file, script=None):
    """Xvfb first, so that the session bus and the services it starts know the display.

    -noreset: by default the server starts afresh whenever its last client
    leaves, and at the start here clients come and go (the accessibility
    library and the bus launcher each open the display, read or set the bus
    address on the root window and close it again). A program connecting
    during such a reset is turned away and ends at once with "display not
    reachable"; the reset also wipes the bus address from the root window."""
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        display = xvfb.stdout.readline().decode().strip()
        if not display:
            print("Xvfb did not start")
            return 1
        env = dict(os.environ, DISPLAY=":" + display, QOR_SCREEN_READER_INNER="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("QT_QPA_PLATFORM", None)
        command = ["dbus-run-session", "--", "/usr/bin/python3", script or os.path.abspath(__file__),
                   program] + ([log_file] if log_file else [])
        return subprocess.run(command, env=env, timeout=240).returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


class Listener:
    """What a screen reader is told, as lines of a log."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.log = []
        self.focused = None
        self.focus_moves = 0
        self.told = []  # (event type, source name, what was said) since the last mark
        pyatspi.Registry.registerEventListener(
            self.on_event, "object:state-changed:focused", "object:text-changed:insert",
            "object:property-change:accessible-name", "object:state-changed:selected",
            "object:selection-changed", "object:state-changed:showing")

    def say(self, line):
        self.log.append(line)
        print(line, flush=True)

    def on_event(self, event):
        try:
            source = event.source
            name = source.name
            role = source.getRoleName()
        except Exception:  # the object went away meanwhile
            return
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1 != 1:
                return
            self.focused = source
            self.focus_moves += 1
            self.say(f"focus     {role} \"{name}\"{describe(self.pyatspi, source)}")
            self.told.append(("focus", name, text_of(source)))
        elif event.type.startswith("object:text-changed:insert"):
            inserted = str(event.any_data)
            if (self.focused is not None and same(source, self.focused)) or \
                    source.getRole() == self.pyatspi.ROLE_COMBO_BOX:
                self.say(f"  told    \"{name}\" now reads \"{text_of(source)}\" "
                         f"(inserted \"{inserted}\")")
            self.told.append(("text", name, inserted))
        elif event.type.startswith("object:property-change:accessible-name"):
            if self.focused is not None and same(source, self.focused):
                self.say(f"  told    name \"{name}\"")
        elif event.type.startswith("object:state-changed:showing"):
            if event.detail1 == 1 and source.getRole() == self.pyatspi.ROLE_NOTIFICATION:
                self.say(f"  told    notification \"{name}\"")
                self.told.append(("notification", name, name))
        elif event.type.startswith("object:state-changed:selected") and event.detail1 == 1:
            parent = source.parent
            if parent is not None and parent.parent is not None and \
                    parent.parent.getRole() == self.pyatspi.ROLE_COMBO_BOX:
                self.say(f"  told    entry \"{name}\" selected")
                self.told.append(("selected", name, name))


def same(a, b):
    try:
        return a.path == b.path and a.get_bus_name() == b.get_bus_name()
    except Exception:
        return a == b


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return ""


def describe(pyatspi, acc):
    parts = []
    states = acc.getState()
    if states.contains(pyatspi.STATE_CHECKED):
        parts.append("checked")
    if states.contains(pyatspi.STATE_READ_ONLY) or (
            acc.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
            and not states.contains(pyatspi.STATE_EDITABLE)):
        parts.append("read-only")
    text = text_of(acc)
    if text:
        parts.append(f"text \"{text}\"")
    if acc.description:
        parts.append(f"description \"{acc.description}\"")
    return (", " + ", ".join(parts)) if parts else ""


def checks_and_waits():
    """What both runs inside the session use: check(condition, what) notes a
    failure and goes on; pump(seconds) lets the accessibility bus's events
    arrive meanwhile; wait_for(predicate, seconds) pumps until the predicate
    holds. Returns the list of failures and the three functions."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib

    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED: " + what, flush=True)

    context = GLib.MainContext.default()

    def pump(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.01)

    def wait_for(predicate, seconds=10.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            pump(0.05)
            if predicate():
                return True
        return False

    return failures, check, pump, wait_for


def inner(program, log_file):
    failures, check, pump, wait_for = checks_and_waits()
    import pyatspi

    work = tempfile.mkdtemp(prefix="qor-screen-reader-")
    with open(os.path.join(work, "qor.ini"), "wb") as ini:
        ini.write(INI)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LC_ALL="de_DE.UTF-8", LANG="de_DE.UTF-8")
    errors = tempfile.TemporaryFile()
    qor = subprocess.Popen([program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                           stderr=errors)
    listener = Listener(pyatspi)
    try:
        app = None

        def find_app():
            nonlocal app
            if qor.poll() is not None:
                return True
            for candidate in pyatspi.Registry.getDesktop(0):
                if candidate is not None and candidate.name == "qor" and candidate.childCount:
                    app = candidate
                    return True
            return False

        found = wait_for(find_app, 30)
        if qor.poll() is not None:
            errors.seek(0)
            said = errors.read().decode(errors="replace").strip()
            print(f"FAILED: the program ended with status {qor.returncode} before it was "
                  f"seen on the accessibility bus: {said}")
            return 1
        if not found:
            print("FAILED: the program did not appear on the accessibility bus")
            return 1
        window = app[0]
        # There is no window manager to give the window the keyboard.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(qor.pid), "--name", "qor",
                        "windowfocus", "--sync"], check=True, timeout=30,
                       stdout=subprocess.DEVNULL)
        pump(1.0)

        # ---- The tree: names, the tab bar, the choosers.
        controls = {
            pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
            pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT,
            pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_PAGE_TAB,
            pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE,
        }
        named = []
        tab_lists = []

        def walk(acc, in_chooser):
            role = acc.getRole()
            if role == pyatspi.ROLE_PAGE_TAB_LIST:
                tab_lists.append(acc)
            if role in controls and not in_chooser:
                named.append((acc.getRoleName(), acc.name))
            for child in acc:
                if child is not None:
                    walk(child, in_chooser or role == pyatspi.ROLE_COMBO_BOX)

        walk(window, False)
        print(f"{len(named)} controls that take input or show a result")
        check(len(named) >= 50, f"only {len(named)} controls found")
        for role, name in named:
            check(name.strip() != "", f"a {role} without a name")
        names = [name for _, name in named]
        for name in sorted(set(names)):
            check(names.count(name) == 1, f"{names.count(name)} controls named \"{name}\"")
        check(len(tab_lists) == 1, f"{len(tab_lists)} tab bars")
        for tabs in tab_lists:
            kinds = [child.getRoleName() for child in tabs]
            check(kinds == ["page tab", "page tab"], f"the tab bar holds {kinds}")
            check([child.name for child in tabs] == ["Wegberechnung", "Burgen"],
                  "the tabs are not named by their captions")

        def control(role, name):
            found = pyatspi.findDescendant(
                window, lambda acc: acc.getRole() == role and acc.name == name)
            check(found is not None, f"no {role} named \"{name}\"")
            return found

        castle = control(pyatspi.ROLE_COMBO_BOX, "Startburg")
        target = control(pyatspi.ROLE_COMBO_BOX, "Ziel aus den letzten Zielen")
        check(text_of(castle) == "Heimat, 10:10, Pferde 2, Fußtruppen 1, Räder 0",
              f"Startburg reads \"{text_of(castle)}\"")
        check(text_of(target) == "13:14", f"the target chooser reads \"{text_of(target)}\"")
        for name in ("Ergebnis: Abmarsch um", "Ergebnis: Ankunft um"):
            result = pyatspi.findDescendant(window, lambda acc: acc.name == name)
            check(result is not None, f"no \"{name}\"")
            if result is not None:
                check(result.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT),
                      f"\"{name}\" is a {result.getRoleName()}")
                check(result.getState().contains(pyatspi.STATE_FOCUSABLE),
                      f"\"{name}\" cannot be focused")

        # ---- A calculation by keys alone.
        def key(sym, times=1):
            for _ in range(times):
                pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
                pump(0.08)

        def type_text(text):
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
            pump(0.3)

        TAB, BACKTAB, SPACE, RETURN, DOWN = 0xFF09, 0xFE20, 0x20, 0xFF0D, 0xFF54

        def focused_name():
            return listener.focused.name if listener.focused is not None else None

        def move_focus(sym):
            # The focus event comes some time after the key, later on a busy
            # machine: the next key waits for it.
            moves = listener.focus_moves
            key(sym)
            wait_for(lambda: listener.focus_moves > moves, 5)

        def tab_to(name, limit=40):
            for _ in range(limit):
                if focused_name() == name:
                    return True
                move_focus(TAB)
            check(focused_name() == name, f"Tab never reached \"{name}\"")
            return False

        print("---- what a screen reader is told")
        listener.say("(Tab to the first troop, Space)")
        tab_to("Pikeniere (9min/Feld - upgrade)")
        key(SPACE)
        pump(0.3)
        listener.say("(Tab to the start, type 10, Tab, 10, Tab, 13, Tab, 14)")
        tab_to("Start X")
        for value in ("10", "10", "13", "14"):
            type_text(value)
            move_focus(TAB)
        listener.say("(Tab to \"Ankunft um\", Space, Tab, type the arrival, Enter)")
        tab_to("Ankunft um")
        key(SPACE)
        move_focus(TAB)
        check(focused_name() == "Gewünschte Ankunft um", "Tab after \"Ankunft um\"")
        # The program reads the wall clock here: an arrival in the last year
        # it writes never comes to lie in the past.
        type_text("15.12.9999 10:00:00")
        listener.told.clear()
        key(RETURN)
        wait_for(lambda: focused_name() == "Ergebnis: Abmarsch um", 5)
        check(focused_name() == "Ergebnis: Abmarsch um",
              f"after Enter the focus is on \"{focused_name()}\"")
        # 45 minutes for Pikeniere over 5 fields, 5 % faster with Heimat's foot level 1.
        check(text_of(listener.focused) == "15.12.9999 09:17:09",
              f"the result reads \"{text_of(listener.focused)}\"")
        check(listener.focused.description == "Abmarsch um: 15.12.9999 09:17:09",
              f"the result is described as \"{listener.focused.description}\"")

        listener.say("(Tab on to the castle chooser, Down)")
        tab_to("Startburg")
        listener.told.clear()
        key(DOWN)
        nord = "Nord, 20:20, Pferde 0, Fußtruppen 0, Räder 0"

        def castle_told():
            # The list entry is selected before the chooser's text changes:
            # wait for the text itself.
            return any(kind == "text" and who == "Startburg" and what == nord
                       for kind, who, what in listener.told)

        wait_for(castle_told, 5)
        check(text_of(castle) == nord, f"after Down Startburg reads \"{text_of(castle)}\"")
        check(castle_told(), "the new castle was not told")
        listener.say("(Shift+Tab back over the start castle's levels)")
        move_focus(BACKTAB)
        check(focused_name() == "Räder der Startburg" and text_of(listener.focused) == "0",
              "Shift+Tab from the chooser")

        # ---- The attack plan, by keys alone.
        listener.say("(Ctrl+P: the attack plan opens with the page's target)")
        subprocess.run(["xdotool", "key", "ctrl+p"], check=True, timeout=30)
        plan = None

        def find_plan():
            nonlocal plan
            for child in app:
                if child is not None and child.name == "Angriffsplan":
                    plan = child
                    return True
            return False

        check(wait_for(find_plan, 10), "Ctrl+P showed no window \"Angriffsplan\"")
        if plan is not None:
            wait_for(lambda: focused_name() == "Ankunft", 5)
            check(focused_name() == "Ankunft", f"the plan opens with the focus on \"{focused_name()}\"")
            named.clear()
            walk(plan, False)
            print(f"{len(named)} controls in the attack plan")
            check(len(named) >= 15, f"only {len(named)} controls in the plan")
            for role, name in named:
                check(name.strip() != "", f"a {role} of the plan without a name")
            names = [name for _, name in named]
            for name in sorted(set(names)):
                check(names.count(name) == 1, f"{names.count(name)} plan controls named \"{name}\"")
            # The game's time is read as a field's text, in the locale's form.
            game_time = pyatspi.findDescendant(plan, lambda acc: acc.name == "Spielzeit")
            shown = text_of(game_time) if game_time is not None else None
            check(shown is not None and re.fullmatch(r"\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d", shown),
                  f"the game's time reads \"{shown}\"")
            listener.say(f"  Spielzeit   \"{shown}\"")
            type_text("15.12.9999 10:00:00")
            listener.say("(Tab to \"Alle Burgen\", Space)")
            tab_to("Alle Burgen einplanen")
            key(SPACE)
            table = pyatspi.findDescendant(
                plan, lambda acc: acc.getRole() == pyatspi.ROLE_TABLE and acc.name == "Märsche")
            check(table is not None, "no table \"Märsche\"")
            if table is not None:
                cells = table.queryTable()
                wait_for(lambda: cells.nRows == 2, 5)
                check(cells.nRows == 2, f"the table has {cells.nRows} rows")
                first = cells.getAccessibleAt(0, 0) if cells.nRows else None
                check(first is not None and first.name == "Nord (20:20)",
                      f"the first march is \"{first.name if first else None}\"")
                listener.say(f"  table   {cells.nRows} rows, the first \"{first.name if first else ''}\"")
            listener.say("(Tab to \"Kopieren\", Space)")
            tab_to("Tabelle kopieren")
            key(SPACE)
            pump(0.5)
            copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                    capture_output=True, timeout=10).stdout.decode()
            lines = copied.rstrip("\n").split("\n")
            check(lines[0] == "Burg\tZiel\tTruppe\tLaufzeit\tAbmarsch\tAnkunft\tNoch",
                  f"the clipboard begins \"{lines[0]}\"")
            check(len(lines) == 3 and lines[1].startswith("Nord (20:20)\t13:14\tPikeniere\t"),
                  f"the clipboard holds {lines}")

        # ---- Back to the main window, as a user would click it.
        subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(qor.pid), "--name", "^qor$",
                        "windowfocus", "--sync"], check=True, timeout=30,
                       stdout=subprocess.DEVNULL)
        wait_for(lambda: focused_name() == "Räder der Startburg", 5)
        check(focused_name() == "Räder der Startburg",
              f"back in the main window the focus is on \"{focused_name()}\"")

        # ---- The tab bar names its page; a change of the lists is told.
        listener.say("(Tab on to the tab bar, Right)")
        tab_to("Wegberechnung")
        check(listener.focused is not None and
              listener.focused.getRole() == pyatspi.ROLE_PAGE_TAB,
              "the tab bar's focus is not on its tab")
        move_focus(0xFF53)  # Right
        check(focused_name() == "Burgen", f"after Right the focus is on \"{focused_name()}\"")
        listener.say("(Tab to \"hinzufügen\", Space)")
        tab_to("hinzufügen")
        listener.told.clear()
        key(SPACE)
        added = "Burg hinzugefügt: name der burg, Pferde 0, Fußtruppen 0, Räder 0"
        wait_for(lambda: ("notification", added, added) in listener.told, 10)
        check(("notification", added, added) in listener.told,
              f"the new castle was not told: {listener.told}")
    finally:
        qor.terminate()
        try:
            qor.wait(timeout=20)
        except subprocess.TimeoutExpired:
            qor.kill()
        errors.close()
        shutil.rmtree(work, ignore_errors=True)
        if log_file:
            with open(log_file, "w", encoding="utf-8") as out:
                out.write("\n".join(listener.log) + "\n")

    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    log = sys.argv[2] if len(sys.argv) > 2 else None
    program = os.path.abspath(sys.argv[1])
    if os.environ.get("QOR_SCREEN_READER_INNER") == "1":
        sys.exit(inner(program, log))
    sys.exit(outer(program, log))
