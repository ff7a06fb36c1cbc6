#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real window as a screen reader and a keyboard-only user meet it (tests/ui/real_window.sh
runs it on a virtual X server with an accessibility bus): the accessibility tree names every
control with its role and state, and from the folder field Tab reaches Start, the space bar
starts the run, Enter answers both questions and the summary, and the folder is sorted with every
file there exactly once, its bytes unchanged. Keys come from the X server (xdotool). Every wait
has a deadline.

    screen_reader.py ORDALO WORK_DIRECTORY typed|given|menu
    screen_reader.py ORDALO WORK_DIRECTORY unreadable REFUSED_NAME

typed: the folder is typed into the field in double quotes, as a file manager copies a path;
given: ordalo is started with the folder, as a file manager's "Open with" starts it, and the
field shows it while nothing starts by itself;
menu: a folder that is not there is an error and nothing is asked; the window's menu comes by
Alt+Space and by a right click on the title bar, named for the reader; its dry run lists what
Start then does; the summary's "Details…" lists the file that stayed; Ctrl+Z takes the run back
and the folder is as it was;
unreadable: the folder is WORK_DIRECTORY/share/Musik, behind a file system (mounted by
real_window.sh) that refuses every open of the file REFUSED_NAME, for root too; its files are made
and checked in WORK_DIRECTORY/disk/Musik beneath. Sorted by the artist in their tags, the run goes
on past that file to its summary, three of four sorted, and "Details…" names it with the system's
reason.
"""
import hashlib
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 20  # seconds for anything to appear
checks = 0


def fail(what):
    print("FAIL: " + what, flush=True)
    sys.exit(1)


def check(condition, what):
    global checks
    if not condition:
        fail(what)
    checks += 1


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        pump()
        try:
            found = probe()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("gave up waiting: " + what)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node):
    return node.getState()


def focused(node):
    return states(node).contains(pyatspi.STATE_FOCUSED)


def gone(window):
    """Closed: no longer shown, or no longer there at all."""
    try:
        return not states(window).contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


def key(*names):
    subprocess.run(["timeout", "10", "xdotool", "key", "--delay", "50"] + list(names), check=True)


def snapshot(folder):
    """Every file under the folder: its bytes' digest and where it lies."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files.setdefault(hashlib.sha256(f.read()).hexdigest(), []).append(
                    os.path.relpath(path, folder))
    return files


def shown_window(app, name):
    return wait_for("\"%s\" appears" % name, lambda: next(
        (w for w in app if w is not None and w.name == name and
         states(w).contains(pyatspi.STATE_ACTIVE)), None))


def says(window, text):
    return any(text in (n.name or "") for n in walk(window))


# The objects that got the focus, as a reader hears of them: a popup menu is in no window's tree,
# a reader learns of it by the focus on its entries.
focus_sources = []


def menu_shown(after):
    """The window's menu whose entry got the focus after `after` events: its name and entries."""
    for source in focus_sources[after:]:
        try:
            if source.getRoleName() != "menu item":
                continue
            menu = source.parent
            entries = [menu.getChildAtIndex(i).name.split("\t")[0] for i in range(menu.childCount)
                       if menu.getChildAtIndex(i).getRoleName() == "menu item"]
            return menu.name, entries
        except Exception:
            continue
    return None


def list_in(window, name):
    """The list of a list window: the text named as the window that the keyboard reaches (the
    title bar beside it is text of that name too)."""
    return next((n for n in walk(window) if n.name == name and n.getRoleName() == "text" and
                 states(n).contains(pyatspi.STATE_FOCUSABLE)), None)


def focus_start(window, start):
    """Back in the window after a box closed (no window manager gives it the focus back)."""
    subprocess.run(["timeout", "10", "xdotool", "search", "--onlyvisible", "--name",
                    "^" + window.name + "$", "windowfocus"], check=False)
    start.queryComponent().grabFocus()
    wait_for("the window is active again with Start focused",
             lambda: states(window).contains(pyatspi.STATE_ACTIVE) and focused(start))


MENU = ["Probelauf…", "Letzten Sortiervorgang zurücknehmen…", "Alle Musikdateien", "Minimieren",
        "Info", "Schließen"]


def menu_way(app, window, controls, folder, work, before):
    field = controls["Verzeichnis"]
    start = controls["Start"]

    # A folder that is not there: the error display, and no question.
    missing = os.path.join(work, "Gibtsnicht")
    field.queryEditableText().setTextContents(missing)
    wait_for("the field holds the missing folder", lambda: field.queryText().getText(0, -1) == missing)
    start.queryAction().doAction(0)
    error = shown_window(app, window.name)
    check(says(error, 'Verzeichnis "%s" nicht gefunden.' % missing), "the error names the folder")
    check(not any(w is not None and w.name == "Bestätigung" for w in app), "nothing is asked")
    key("Return")
    wait_for("Enter closes the error", lambda: gone(error))

    field.queryEditableText().setTextContents(folder)
    wait_for("the field holds the folder", lambda: field.queryText().getText(0, -1) == folder)
    focus_start(window, start)

    # The menu by Alt+Space, then by a right click on the title bar, named for the reader (Down
    # goes to its first entry); Esc closes it.
    heard = len(focus_sources)
    key("alt+space")
    time.sleep(0.5)
    key("Down")
    shown = wait_for("Alt+Space opens the window's menu", lambda: menu_shown(heard))
    check(shown == ("Fenstermenü", MENU), "the menu and its entries: %s" % (shown,))
    key("Escape")
    focus_start(window, start)
    x, y = window.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
    heard = len(focus_sources)
    subprocess.run(["timeout", "10", "xdotool", "mousemove", str(x + 60), str(y + 9), "click", "3"],
                   check=True)
    time.sleep(0.5)
    key("Down")
    shown = wait_for("a right click on the title bar opens it", lambda: menu_shown(heard))
    check(shown == ("Fenstermenü", MENU), "the menu by the right click: %s" % (shown,))

    # The dry run: a list of where each file would go, nothing changed.
    key("p")
    dry = shown_window(app, "Probelauf")
    check(says(dry, "Probelauf abgeschlossen. 3 Dateien von insgesamt 4 würden sortiert,"),
          "the dry run's heading")
    listed = list_in(dry, "Probelauf")
    check(listed is not None, "the dry run's list is named for the reader")
    lines = listed.queryText().getText(0, -1).split("\n")
    check('"queen - one.mp3" -> "Queen/"' in lines and
          '"nodash.mp3" bleibt: kein Ordnername' in lines, "the dry run's list: %s" % lines)
    check(snapshot(folder) == before, "the dry run changes nothing")
    key("Return")
    wait_for("Enter closes the list", lambda: gone(dry))

    # Start, both questions, and the summary's Details.
    focus_start(window, start)
    start.queryAction().doAction(0)
    for caption in ("Bestätigung", "Warnung"):
        dialog = shown_window(app, caption)
        key("Return")
        wait_for("Enter closes \"%s\"" % caption, lambda: gone(dialog))
    summary = shown_window(app, window.name)
    check(says(summary, "Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4"), "the summary")
    details = next((n for n in walk(summary) if n.name == "Details…"), None)
    check(details is not None, "the summary offers Details…")
    details.queryAction().doAction(0)
    shown = shown_window(app, "Details")
    listed = list_in(shown, "Details")
    check(listed is not None and listed.queryText().getText(0, -1) ==
          '"nodash.mp3" bleibt: kein Ordnername', "Details names the file that stayed")
    sorted_now = {p[0] for p in snapshot(folder).values()}
    check(all(("nodash" in line) == (line.find("/") < 0) for line in sorted_now),
          "the folder is sorted as the dry run said: %s" % sorted_now)
    key("Escape")
    wait_for("Esc closes the list", lambda: gone(shown))

    # Ctrl+Z: the question, then the folder as it was.
    focus_start(window, start)
    key("ctrl+z")
    question = shown_window(app, "Bestätigung")
    check(says(question, "Wollen Sie den Sortiervorgang vom"), "the undo asks first")
    key("Return")
    wait_for("Enter closes the question", lambda: gone(question))
    done = shown_window(app, window.name)
    check(says(done, "Rücknahme abgeschlossen. 3 Dateien zurückverschoben"), "the undo's summary")
    key("Return")
    wait_for("Enter closes the summary", lambda: gone(done))
    check(snapshot(folder) == before, "Ctrl+Z gives the folder back exactly")


def unreadable_way(app, window, controls, folder, disk, before, refused):
    field = controls["Verzeichnis"]
    field.queryEditableText().setTextContents(folder)
    wait_for("the field holds the folder", lambda: field.queryText().getText(0, -1) == folder)
    artist = controls["Nach dem Interpreten im ID3-Tag sortieren"]
    artist.queryAction().doAction(0)
    wait_for("the artist mode is chosen", lambda: states(artist).contains(pyatspi.STATE_CHECKED))
    focus_start(window, controls["Start"])
    controls["Start"].queryAction().doAction(0)
    for caption in ("Bestätigung", "Warnung"):
        dialog = shown_window(app, caption)
        key("Return")
        wait_for("Enter closes \"%s\"" % caption, lambda: gone(dialog))
    summary = shown_window(app, window.name)
    check(says(summary, "Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4 sortiert"),
          "the run goes on past the refused file to its summary")
    details = next((n for n in walk(summary) if n.name == "Details…"), None)
    check(details is not None, "the summary offers Details…")
    details.queryAction().doAction(0)
    shown = shown_window(app, "Details")
    listed = list_in(shown, "Details")
    text = listed.queryText().getText(0, -1) if listed is not None else None
    check(text == '"%s" bleibt: kann nicht gelesen werden: Keine Berechtigung' % refused,
          "Details names the refused file with the system's reason: %s" % text)
    key("Escape")
    wait_for("Esc closes the list", lambda: gone(shown))
    after = snapshot(disk)
    check(sorted(before) == sorted(after) and all(len(paths) == 1 for paths in after.values()),
          "every file is there exactly once with its bytes unchanged")
    check(sorted(p[0] for p in after.values()) ==
          ["Abba/ABBA - sos.mp3", "Abba/abba - waterloo.mp3", "Queen/queen - one.mp3", refused],
          "three are sorted by their artist, the refused file stays: %s" % sorted(after.values()))


def id3v1(title, artist):
    """An ID3v1 tag: the title and the artist, nothing else."""
    return (b"TAG" + title.encode().ljust(30, b"\0") + artist.encode().ljust(30, b"\0") +
            bytes(30 + 4 + 30) + b"\xff")


def main():
    ordalo, work, way = sys.argv[1], sys.argv[2], sys.argv[3]
    # The runs' journals go to a state directory of the test's own.
    os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")
    if way == "unreadable":
        refused = sys.argv[4]
        # The window sorts the folder through the file system; its files lie beneath.
        folder = os.path.join(work, "share", "Musik")
        disk = os.path.join(work, "disk", "Musik")
        songs = [("abba - waterloo.mp3", "Abba"), ("ABBA - sos.mp3", "Abba"),
                 ("queen - one.mp3", "Queen"), (refused, "Toto")]
    else:
        folder = disk = os.path.join(work, "Musik")
        songs = [(name, None) for name in ["abba - waterloo.mp3", "ABBA - sos.mp3",
                                           "queen - one.mp3", "nodash.mp3"]]
    os.makedirs(disk)
    for i, (name, artist) in enumerate(songs):
        with open(os.path.join(disk, name), "wb") as f:
            f.write(bytes((i * 7 + n) % 256 for n in range(300 + i)))
            if artist:
                f.write(id3v1(name, artist))
    before = snapshot(disk)

    announced = []

    def heard(event):
        if event.detail1:
            announced.append(event.source.name)
            focus_sources.append(event.source)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    program = subprocess.Popen(["timeout", "120", ordalo] + ([folder] if way == "given" else []))
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("Ordalo on the accessibility bus",
                   lambda: next((a for a in desktop if a is not None and a.name == "ordalo"), None))
    window = wait_for("its main window", lambda: next(
        (w for w in app if w is not None and w.name.endswith(" Ordalo") and w.childCount > 10),
        None))
    controls = {}
    wait_for("the controls in the tree", lambda: len(list(walk(window))) > 14)
    for node in walk(window):
        controls.setdefault(node.name, node)

    # Every control a mouse can use, with its role; the check box and the first mode checked,
    # the check box focused as the window opens.
    expected = {
        "Start": "push button",
        "Ordner wählen": "push button",
        "Info": "push button",
        "Schließen": "push button",
        'Wort vor dem "-" im Dateinamen sortieren': "radio button",
        "Nach dem Interpreten im ID3-Tag sortieren": "radio button",
        "Nach dem Album im ID3-Tag sortieren": "radio button",
        'Jedes neue Wort im "Ordner Namen" mit einem Großbuchstaben beginnen.': "check box",
        "Verzeichnis": "text",
        "Fortschritt": "progress bar",
    }
    for name, role in expected.items():
        node = controls.get(name)
        check(node is not None, "the tree names \"%s\"" % name)
        check(node.getRoleName() == role,
              "\"%s\" is a %s, not a %s" % (name, role, node.getRoleName()))
    # The keys go where the X server's focus is: the window must hold it first.
    wait_for("the window is active", lambda: states(window).contains(pyatspi.STATE_ACTIVE))
    box = controls['Jedes neue Wort im "Ordner Namen" mit einem Großbuchstaben beginnen.']
    check(states(box).contains(pyatspi.STATE_CHECKED), "the option is checked")
    wait_for("the option has the focus", lambda: focused(box))
    check(states(controls['Wort vor dem "-" im Dateinamen sortieren']).contains(
        pyatspi.STATE_CHECKED), "the file-name mode is checked")
    check(not states(controls["Nach dem Album im ID3-Tag sortieren"]).contains(
        pyatspi.STATE_CHECKED), "the album mode is not checked")
    check(not states(controls["Fortschritt"]).contains(pyatspi.STATE_VISIBLE),
          "the progress bar is hidden")

    if way in ("menu", "unreadable"):
        if way == "menu":
            menu_way(app, window, controls, folder, work, before)
        else:
            unreadable_way(app, window, controls, folder, disk, before, refused)
        controls["Schließen"].queryAction().doAction(0)
        end = time.monotonic() + DEADLINE
        while program.poll() is None and time.monotonic() < end:
            time.sleep(0.1)
        check(program.poll() == 0, "the cross ends the program")
        print("screen reader, %s: %d checks" % ("the menu" if way == "menu" else
                                                "an unreadable file", checks))
        return

    field = controls["Verzeichnis"]
    start = controls["Start"]
    if way == "given":
        wait_for("the field shows the folder it was started with",
                 lambda: field.queryText().getText(0, -1) == folder)
        time.sleep(1)
        pump()
        check([w.name for w in app if w is not None and states(w).contains(pyatspi.STATE_SHOWING)]
              == [window.name], "nothing starts by itself")
        announced.clear()
        key("Tab", "Tab")
        wait_for("two Tabs from the option reach Start", lambda: focused(start))
    else:
        # Back to the field by Shift+Tab, the folder typed in quotes, and on by Tab to Start.
        typed = '"%s"' % folder
        key("shift+Tab", "shift+Tab", "shift+Tab")
        wait_for("Shift+Tab goes back to the field", lambda: focused(field))
        subprocess.run(["timeout", "30", "xdotool", "type", "--delay", "10", typed], check=True)
        wait_for("the folder is typed into the field",
                 lambda: field.queryText().getText(0, -1) == typed)
        announced.clear()
        key("Tab", "Tab", "Tab", "Tab", "Tab")
        wait_for("five Tabs reach Start", lambda: focused(start))
    check("Start" in announced, "the focus on Start is announced")

    # The space bar, then Enter for "&Ja", "&Ja" and the summary's OK.
    key("space")
    for caption, text in (("Bestätigung", "Wollen Sie alle *.mp3 Dateien im Ordner"),
                          ("Warnung", "Der Sortiervorgang ist mit dem Programm nicht"),
                          (window.name, "Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4")):
        dialog = wait_for("\"%s\" appears" % caption, lambda: next(
            (w for w in app if w is not None and w.name == caption and
             states(w).contains(pyatspi.STATE_ACTIVE)), None))
        check(any(text in (n.name or "") for n in walk(dialog)), "\"%s\" says: %s" % (caption, text))
        key("Return")
        wait_for("Enter closes \"%s\"" % caption, lambda: gone(dialog))

    after = snapshot(folder)
    check(sorted(before) == sorted(after) and all(len(paths) == 1 for paths in after.values()),
          "every file is there exactly once with its bytes unchanged")
    check(sorted(p[0] for p in after.values()) ==
          ["ABBA/ABBA - sos.mp3", "ABBA/abba - waterloo.mp3", "Queen/queen - one.mp3", "nodash.mp3"]
          or sorted(p[0] for p in after.values()) ==
          ["Abba/ABBA - sos.mp3", "Abba/abba - waterloo.mp3", "Queen/queen - one.mp3", "nodash.mp3"],
          "the folder is sorted by the file names: " + str(sorted(after.values())))

    # A reader's press on the cross closes the window.
    close = controls["Schließen"]
    close.queryAction().doAction(0)
    end = time.monotonic() + DEADLINE
    while program.poll() is None and time.monotonic() < end:
        time.sleep(0.1)
    check(program.poll() == 0, "the cross, pressed by the reader, ends the program")
    print("screen reader, folder %s: %d checks" % (way, checks))


main()
