#!/usr/bin/python3
"""The real program as a blind user meets it: Orca reads it aloud through
speech-dispatcher and espeak-ng, on a virtual display, while the program is
driven by keys alone.

    orca_test.py QOR_PROGRAM [LOG_FILE]

Starts Xvfb and a private session bus, speech-dispatcher with one speech
module of its own (espeak-ng writes its sound to nowhere, and each text it
speaks is appended to a log: no sound device is needed), then Orca and the
program in a temporary directory with two castles and two targets. A whole
calculation is done by keys (a troop, start and target, "Ankunft um", the
arrival, Enter), then the tab bar is reached and a castle added. Checks that
Orca said, among the rest:
- the names of the controls that take the focus;
- the departure found, with the result field's label;
- the page's name when the tab bar takes the focus;
- the castle added.
Prints what Orca said, line by line; with LOG_FILE also writes it there.
With QOR_ORCA_KEEP set to a folder, the speech log and Orca's debug log are
copied there.
Needs Debian's orca, speech-dispatcher, espeak-ng, python3-pyatspi,
at-spi2-core, dbus, xvfb and xdotool; runs with Debian's own /usr/bin/python3.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_reader_test as bus_test  # noqa: E402

# The speech module: each text into the log and through espeak-ng, whose
# sound goes to nowhere. (The module puts the text in place of the first
# $DATA only.)
MODULE_CONF = """\
GenericExecuteSynth "printf %s \\'$DATA\\' | tee -a {log} | espeak-ng -v $VOICE -q --stdin -w /dev/null; echo >> {log}"
GenericCmdDependency "espeak-ng"
GenericLanguage "de" "de" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "de" "MALE1" "de"
AddVoice "en" "MALE1" "en"
DefaultVoice "de"
"""

SPEECHD_CONF = """\
AddModule "qor-log" "sd_generic" "qor-log.conf"
DefaultModule qor-log
LanguageDefaultModule "de" "qor-log"
DefaultLanguage "de"
AudioOutputMethod "libao"
"""


def outer(program, log_file):
    return bus_test.outer(program, log_file, script=os.path.abspath(__file__))


def spoken_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as spoken:
            return [line.rstrip("\n") for line in spoken]
    except FileNotFoundError:
        return []


def inner(program, log_file):
    failures, check, pump, wait_for = bus_test.checks_and_waits()
    import pyatspi

    work = tempfile.mkdtemp(prefix="qor-orca-")
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    conf = os.path.join(work, "speechd")
    for folder in (home, runtime, os.path.join(conf, "modules")):
        os.makedirs(folder, mode=0o700)
    speech_log = os.path.join(work, "spoken.txt")
    orca_debug = os.path.join(work, "orca-debug.txt")
    with open(os.path.join(conf, "speechd.conf"), "w") as out:
        out.write(SPEECHD_CONF)
    with open(os.path.join(conf, "modules", "qor-log.conf"), "w") as out:
        out.write(MODULE_CONF.format(log=speech_log))
    with open(os.path.join(work, "qor.ini"), "wb") as ini:
        ini.write(bus_test.INI)
    socket = os.path.join(runtime, "speechd.sock")
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               SPEECHD_ADDRESS="unix_socket:" + socket,
               LC_ALL="de_DE.UTF-8", LANG="de_DE.UTF-8")
    processes = []

    def start(command, **kwargs):
        process = subprocess.Popen(command, env=kwargs.pop("env", env), cwd=work,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        processes.append(process)
        return process

    said = []
    try:
        start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", conf,
               "--communication-method", "unix_socket", "--socket-path", socket,
               "--log-dir", work])
        if not wait_for(lambda: os.path.exists(socket), 20):
            print("FAILED: speech-dispatcher did not start")
            return 1
        # Orca greets with "Screen reader on" (in the user's language) once it
        # listens. Its own check for a hang ends it with SIGKILL when its start
        # takes over ten seconds, as on a busy machine: then it is started again.
        for attempt in range(3):
            orca = start(["orca", "--replace", "--debug-file", orca_debug])
            wait_for(lambda: orca.poll() is not None or len(spoken_lines(speech_log)) > 0, 60)
            if orca.poll() != -9:
                break
            print(f"Orca's check for a hang ended its start {attempt + 1}: started again")
        if orca.poll() is not None:
            print(f"FAILED: Orca ended with status {orca.returncode}")
            return 1
        check(len(spoken_lines(speech_log)) > 0, "Orca said nothing at its start")

        qor = start([program], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                        QT_QPA_PLATFORM="xcb"))
        listener = bus_test.Listener(pyatspi)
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

        if not wait_for(find_app, 30) or qor.poll() is not None:
            print("FAILED: the program did not appear on the accessibility bus")
            return 1
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(qor.pid),
                        "--name", "qor", "windowfocus", "--sync"], check=True, timeout=30,
                       stdout=subprocess.DEVNULL, env=env)
        pump(2.0)

        def key(sym):
            pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
            pump(0.25)

        def type_text(text):
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
            pump(0.5)

        TAB, SPACE, RETURN, RIGHT = 0xFF09, 0x20, 0xFF0D, 0xFF53

        def focused_name():
            return listener.focused.name if listener.focused is not None else None

        def tab_to(name, limit=40):
            for _ in range(limit):
                if focused_name() == name:
                    return True
                moves = listener.focus_moves
                key(TAB)
                wait_for(lambda: listener.focus_moves > moves, 5)
            check(focused_name() == name, f"Tab never reached \"{name}\"")
            return False

        def said_since(mark):
            return "\n".join(spoken_lines(speech_log)[mark:])

        def step(what):
            print(f"---- {what}", flush=True)
            said.append(f"---- {what}")
            return len(spoken_lines(speech_log))

        def heard(mark, words, seconds=8):
            wait_for(lambda: all(word in said_since(mark) for word in words), seconds)
            for word in words:
                check(word in said_since(mark), f"Orca did not say \"{word}\"")
            lines = spoken_lines(speech_log)[mark:]
            said.extend(lines)
            for line in lines:
                print(f"  said: {line}", flush=True)

        mark = step("Tab to the first troop, Space")
        tab_to("Pikeniere (9min/Feld - upgrade)")
        key(SPACE)
        heard(mark, ["Pikeniere"])
        mark = step("start 10 10, target 13 14")
        tab_to("Start X")
        for value in ("10", "10", "13", "14"):
            type_text(value)
            key(TAB)
        # Orca names a field by its label where it has one.
        heard(mark, ["Start: Text", "Start Y Text", "Ziel: Text", "Ziel Y Text"])
        mark = step("Tab to \"Ankunft um\", Space, Tab, type the arrival, Enter")
        tab_to("Ankunft um")
        key(SPACE)
        key(TAB)
        # A date far ahead: the program reads the wall clock here.
        type_text("15.12.9999 10:00:00")
        heard(mark, ["Ankunft um", "Radioknopf", "Gewünschte Ankunft um Text"])
        mark = step("Enter")
        key(RETURN)
        heard(mark, ["15.12.9999 09:17:09", "Benachrichtigung Abmarsch um: 15.12.9999 09:17:09"])
        mark = step("Tab to the tab bar")
        tab_to("Wegberechnung")
        heard(mark, ["Wegberechnung Seitenreiter"])
        mark = step("Right: the castles page")
        key(RIGHT)
        heard(mark, ["Burgen Seitenreiter"])
        mark = step("Tab to \"hinzufügen\", Space")
        tab_to("hinzufügen")
        key(SPACE)
        heard(mark, ["Benachrichtigung Burg hinzugefügt: name der burg, Pferde 0"])
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
        if log_file:
            with open(log_file, "w", encoding="utf-8") as out:
                out.write("\n".join(said) + "\n")
        keep = os.environ.get("QOR_ORCA_KEEP")
        if keep:
            for kept in (speech_log, orca_debug):
                if os.path.exists(kept):
                    shutil.copy(kept, keep)
        shutil.rmtree(work, ignore_errors=True)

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
