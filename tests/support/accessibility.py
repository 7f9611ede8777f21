#!/usr/bin/python3
"""The running Tavrin as a screen reader sees it, for the end-to-end tests.

  accessibility.py windows                      the program's window names, one a line
  accessibility.py texts  WINDOW                every name shown in the windows, one a line
  accessibility.py click  WINDOW NAME [ROLE]    runs the control's press action
  accessibility.py exists WINDOW NAME [ROLE]    exits 0 when the control is there
  accessibility.py state  WINDOW ROLE NAME      prints "checked" or "unchecked"
  accessibility.py enabled WINDOW NAME          prints "enabled" or "disabled" (a pressable control)
  accessibility.py type   WINDOW TEXT           puts TEXT in the focused text field (or the first one)
  accessibility.py fill   WINDOW FIELD TEXT     puts TEXT in the text field named FIELD
  accessibility.py field-text WINDOW FIELD      prints the text in the text field named FIELD
  accessibility.py dump   WINDOW                prints the windows' trees
  accessibility.py focused WINDOW [any]         prints "ROLE<tab>NAME" of the control that has the
                                                keyboard focus in the window that has the
                                                keyboard (with "any": in the window, whether or
                                                not it is reported active); exits 1 when none has it
  accessibility.py tab-order WINDOW             prints "ROLE<tab>NAME" of each control the keyboard
                                                stops at in the shown window, one a line, in the
                                                order they are on screen: within each box, top to
                                                bottom by their middles, then left to right; a web
                                                view (the page) is one stop
  accessibility.py press-in-row WINDOW TEXT PREFIX
                                                presses the control whose name starts with PREFIX
                                                in the row (the nearest box) that shows TEXT
  accessibility.py center WINDOW TEXT           prints "x y", the middle of the shown label TEXT,
                                                in its window's coordinates
  accessibility.py audit  WINDOW [distinct]     prints, one a line, what a screen reader would read
                                                wrongly in the shown windows: a control a user can
                                                press, read or reach with Tab without a name (a
                                                scroll pane holding nothing Tab stops at is such
                                                a stop), a
                                                toolkit class name ("gtkmm__...", "GtkListView"), a
                                                name said twice ("Cancel Cancel") (with
                                                "distinct", also one given to two controls of a
                                                window), a symbol id
                                                ("heart.fill"), a window read as a filler, a
                                                group of choices none of which says it is chosen
                                                (unless a named group), a choice mark in a name
                                                ("No Folder \u2713") and a checked state on a role
                                                a screen reader does not read it of (a push
                                                button); exits 1 when there is no such window
  accessibility.py chosen WINDOW NAME...        prints, one a line, those of the named controls
                                                that say they are chosen (checked or selected)
  accessibility.py ask-past-windows [MS]        asks the program's accessibility root, as a client
                                                walking by index does, for the child at its child
                                                count and past it (straight over the accessibility
                                                bus, never from a cache, waiting MS milliseconds
                                                for each answer, 10000 by default); prints
                                                "answered", "unanswered" (no answer in time: GTK
                                                4.8 leaves the question open when the program has
                                                no window), "ended" (the program went while it
                                                answered) or "absent" (the program is not on the
                                                bus); exits 0 when it answered
  accessibility.py walk-by-index SECONDS [MS]   for SECONDS (or until its standard input closes),
                                                reads the root's child count, waits
                                                0 to MS milliseconds (300 by default; 0: no pause)
                                                as a screen reader working from a count it read a
                                                moment earlier does, then asks for every child up to
                                                that count; prints "asked N answered A unanswered U
                                                ended E"
  accessibility.py listen                       listens as a screen reader does (libatspi) until
                                                its standard input closes; prints "active NAME" each
                                                time a window becomes the active one, "focused ROLE
                                                NAME" each time a control takes the keyboard
                                                focus (the order a reader hears them in tells
                                                whether it announces the window), "removed-self"
                                                each time the program announces itself as a window
                                                it lost, then "reachable" or "lost: REASON":
                                                whether the program could still be read through
                                                what the listener knew of it

WINDOW is a regular expression that matches a window's whole name (".*" for every window of the
application named "tavrin"); NAME a control's accessible name; ROLE an AT-SPI role name such as
"push button", "check box" (GTK's switches and check buttons) or "frame" (a window, whose action
closes it). Without a ROLE, only controls with a press action count. Exits 1 when nothing
matches; the callers retry, since the tree changes while it is read. A command whose node goes
while it is read reads the tree again, up to 5 seconds, unless it has already pressed or typed.
"""
import re
import sys
import time

import pyatspi

PRESS_ACTIONS = ("click", "press", "activate", "toggle")
# How long a command reads the tree again when a node goes while it is read.
REREAD_SECONDS = 5
TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def children(node):
    found = []
    try:
        count = node.childCount
    except Exception:
        return found
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(node, depth=0):
    if depth > 60:
        return
    yield node
    for child in children(node):
        yield from walk(child, depth + 1)


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def windows(pattern):
    """The program's windows whose whole name matches, shown ones first."""
    found = []
    for app in children(pyatspi.Registry.getDesktop(0)):
        if (app.name or "") != "tavrin":
            continue
        found.extend(top for top in children(app) if re.fullmatch(pattern, top.name or ""))
    return sorted(found, key=lambda top: not has_state(top, pyatspi.STATE_SHOWING))


def named(node, name):
    # GTK names a control with a mnemonic twice: "Switch Switch", "_Save Save".
    shown = (node.name or "").replace("_", "")
    return shown == name or shown == name + " " + name


# Whether the command has pressed or typed: past that, a read that fails is not tried again, so
# nothing is pressed twice.
acted = False


def act(node, index=None, text=None):
    global acted
    if text is None:
        action = node.queryAction()
        acted = True
        action.doAction(0 if index is None else index)
    else:
        editable = node.queryEditableText()
        acted = True
        editable.setTextContents(text)


def press_action(node):
    # GTK 4.8 lists an action it has turned off (a row that cannot be activated) and fails to
    # name it: no press there.
    try:
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) in PRESS_ACTIONS:
                return index
    except Exception:
        return None
    return None


def find(pattern, name, role=None, pressable=False):
    """The matching control, visible ones first."""
    hidden = None
    for top in windows(pattern):
        for node in walk(top):
            if not named(node, name) or (role is not None and node.getRoleName() != role):
                continue
            if pressable and press_action(node) is None:
                continue  # a label, or a wrapper such as a menu button around its toggle
            if has_state(node, pyatspi.STATE_VISIBLE):
                return node
            hidden = hidden or node
    return hidden


def click(pattern, name, role=None):
    node = find(pattern, name, role, pressable=role is None)
    if node is None:
        return False
    act(node, press_action(node))
    return True


def type_text(pattern, text, field=None):
    for top in windows(pattern):
        fields = [node for node in walk(top)
                  if node.getRole() in TEXT_ROLES and (field is None or named(node, field))]
        focused = [node for node in fields if has_state(node, pyatspi.STATE_FOCUSED)]
        for node in focused or fields:
            try:
                act(node, text=text)
                return True
            except NotImplementedError:
                continue
    return False


def field_text(pattern, field):
    """The text a user typed in the text field of that name, or None when there is none."""
    for top in windows(pattern):
        for node in walk(top):
            if node.getRole() in TEXT_ROLES and named(node, field):
                try:
                    # GTK 4.8 reads an end offset of -1 as nothing, not as the end.
                    text = node.queryText()
                    return text.getText(0, text.characterCount)
                except NotImplementedError:
                    continue
    return None


def labels(pattern, text):
    for top in windows(pattern):
        for node in walk(top):
            if node.name == text and node.getRoleName() == "label" and has_state(node, pyatspi.STATE_VISIBLE):
                yield top, node


def press_in_row(pattern, text, prefix):
    for top, label in labels(pattern, text):
        row = label.parent
        while row is not None and row != top:
            for node in walk(row):
                if node != label and (node.name or "").startswith(prefix) and has_state(node, pyatspi.STATE_VISIBLE):
                    act(node, press_action(node))
                    return True
            row = row.parent
    return False


def center(pattern, text):
    for _, label in labels(pattern, text):
        extents = label.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        if extents.width > 0 and extents.height > 0:
            print(extents.x + extents.width // 2, extents.y + extents.height // 2)
            return True
    return False


PRESSABLE_ROLES = {"push button", "toggle button", "check box", "radio button", "menu item", "check menu item",
                   "radio menu item", "link", "combo box", "switch", "spin button", "slider", "text", "entry",
                   "password text", "page tab"}


WINDOW_ROLES = {"frame", "dialog", "alert", "window", "file chooser"}
CHOICE_ROLES = {"radio button", "page tab", "radio menu item"}
# The roles whose checked state a screen reader says ("Green, radio button, checked"); on any
# other role (a push button) the state is there for AT-SPI but never said.
CHECKABLE_ROLES = {"check box", "radio button", "toggle button", "check menu item", "radio menu item", "switch"}
# A mark that stands for a state in a name: the state itself says it, in words.
CHOICE_MARKS = re.compile("[\u2713\u2714\u2611\u2612\u2705\u25c9\u25cf]")
# Role names whose name is the words they show: a label may say a thing twice on purpose.
TEXT_CONTENT_ROLES = {"label", "paragraph", "heading", "static", "section", "document web", "text", "entry"}
SYMBOL_ID = re.compile(r"[a-z]+(\.[a-z0-9]+)+")
# What GTK 4.8 hands a reader for a widget nobody named: its class ("gtkmm__GtkPopover",
# "GtkListView").
CLASS_NAME = re.compile(r"gtkmm__|\b(Gtk|WebKit)[A-Z][A-Za-z]+")
# GTK's own scaffolding, which readers pass over: the page of a stack, a popover's inner box, the
# parts of a scroll bar, and a scrolled window (listed focusable, but the keyboard passes through
# it to what it holds; one that holds nothing the keyboard stops at is a stop itself, read by its
# name).
GTK_SCAFFOLDING = {"GtkStackPage", "GtkPopoverContent", "GtkScrollbar", "GtkRange"}
SCAFFOLDING_ROLES = {"scroll pane"}


def inside_named_control(node, top):
    """Whether an ancestor is a named control, which a reader reads by its name, not its insides
    (a drop-down's arrow, the choice its button shows)."""
    node = node.parent
    while node is not None and node != top:
        if (node.name or "").strip() and (node.getRoleName() in PRESSABLE_ROLES or press_action(node) is not None):
            return True
        node = node.parent
    return False


def chosen(node):
    # A toggle button held down says "pressed", which a screen reader does not read as a choice.
    return has_state(node, pyatspi.STATE_CHECKED) or has_state(node, pyatspi.STATE_SELECTED)


def said_twice(name):
    """A run of words said again right after itself: "Cancel Cancel", "Default Default Manage"."""
    words = name.replace("_", "").split()
    for size in range(1, len(words) // 2 + 1):
        for start in range(len(words) - 2 * size + 1):
            if words[start:start + size] == words[start + size:start + 2 * size]:
                return True
    return False


def role_and_name(node):
    """The node as ROLE<tab>NAME, its name without GTK's mnemonic marks."""
    return "%s\t%s" % (node.getRoleName(), (node.name or "").replace("_", ""))


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def path_of(node, top):
    names = []
    while node is not None and node != top:
        names.append("%s(%r)" % (node.getRoleName(), node.name or ""))
        node = node.parent
    return " < ".join(names)


def middle(node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    except Exception:
        return (0, 0)
    return (extents.y + extents.height / 2.0, extents.x + extents.width / 2.0)


def is_stop(node):
    return (has_state(node, pyatspi.STATE_FOCUSABLE) and has_state(node, pyatspi.STATE_VISIBLE)
            and has_state(node, pyatspi.STATE_SENSITIVE))


def tab_order(node, depth=0):
    """The keyboard's stops below `node`, in the order they are on screen."""
    stops = []
    if depth > 60:
        return stops
    shown = [child for child in children(node) if has_state(child, pyatspi.STATE_VISIBLE)]
    # Python's sort keeps the tree's order among controls on one line at one place.
    for child in sorted(shown, key=middle):
        if is_stop(child):
            stops.append(child)  # a control, or a page whose own elements the page orders
        else:
            stops.extend(tab_order(child, depth + 1))
    return stops


def audit(pattern, distinct=False):
    tops = windows(pattern)
    for top in tops:
        if top.getRoleName() not in WINDOW_ROLES:
            print("window read as a %s: %r" % (top.getRoleName(), top.name or ""))
        pressables = {}
        for node in walk(top):
            if not has_state(node, pyatspi.STATE_VISIBLE):
                continue
            name = node.name or ""
            role = node.getRoleName()
            if name.strip() and (role in PRESSABLE_ROLES or press_action(node) is not None):
                pressables.setdefault(name, []).append(node)
            if "gtkmm__" in name or (CLASS_NAME.search(name) and name not in GTK_SCAFFOLDING
                                     and not inside_named_control(node, top)):
                print("toolkit name: " + path_of(node, top))
            elif not name.strip() and (role in PRESSABLE_ROLES or press_action(node) is not None or (
                    has_state(node, pyatspi.STATE_FOCUSABLE) and role not in SCAFFOLDING_ROLES) or (
                    role in SCAFFOLDING_ROLES and is_stop(node) and not tab_order(node))):
                print("no name: " + path_of(node, top))
            elif role not in TEXT_CONTENT_ROLES and said_twice(name):
                print("said twice: " + path_of(node, top))
            if role not in TEXT_CONTENT_ROLES and CHOICE_MARKS.search(name):
                print("choice mark in a name: " + path_of(node, top))
            if has_state(node, pyatspi.STATE_CHECKED) and role not in CHECKABLE_ROLES:
                print("checked state a screen reader does not read: " + path_of(node, top))
            if SYMBOL_ID.fullmatch(name) or SYMBOL_ID.fullmatch(description(node)):
                print("symbol id: %s [%s]" % (path_of(node, top), description(node)))
            choices = [child for child in children(node)
                       if child.getRoleName() in CHOICE_ROLES and has_state(child, pyatspi.STATE_VISIBLE)]
            # A named group of choices says what it asks, and may rest unanswered: a folder with
            # no colour stored ("Folder color", none of its colours chosen).
            unanswered_allowed = role == "grouping" and name.strip()
            if len(choices) > 1 and not unanswered_allowed and not any(chosen(child) for child in choices):
                print("no choice says it is chosen: " + path_of(choices[0], top))
        # Two controls a reader cannot tell apart: the same name, each pressed for its own thing.
        for name, nodes in pressables.items():
            if distinct and len(nodes) > 1:
                print("one name for %d controls: %s" % (len(nodes), path_of(nodes[0], top)))
    return bool(tops)


def accessibility_bus():
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


class Root:
    """The program's accessibility root, asked straight over the bus, never from a cache."""
    PATH = "/org/a11y/atspi/accessible/root"

    def __init__(self, bus, timeout):
        self.bus = bus
        self.timeout = timeout
        self.name = None
        apps = self.call("org.a11y.atspi.Registry", self.PATH, "GetChildren", None, "(a(so))")[0]
        for name, path in apps:
            try:
                if self.property_of(name, path, "Name") == "tavrin":
                    self.name = name
            except Exception:
                continue

    def call(self, name, path, method, parameters, reply, interface="org.a11y.atspi.Accessible"):
        from gi.repository import Gio, GLib
        return self.bus.call_sync(name, path, interface, method, parameters, GLib.VariantType(reply),
                                  Gio.DBusCallFlags.NONE, self.timeout, None).unpack()

    def property_of(self, name, path, prop):
        from gi.repository import GLib
        return self.call(name, path, "Get", GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", prop)), "(v)",
                         interface="org.freedesktop.DBus.Properties")[0]

    def count(self):
        return self.property_of(self.name, self.PATH, "ChildCount")

    def ask(self, index):
        """"answered", "unanswered" or "ended"."""
        from gi.repository import Gio, GLib
        try:
            self.call(self.name, self.PATH, "GetChildAtIndex", GLib.Variant("(i)", (index,)), "((so))")
            return "answered"
        except GLib.Error as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                return "unanswered"
            return "ended"


def ask_past_windows(timeout):
    """GetChildAtIndex on the program's root at ChildCount and beyond: a count read a moment
    before, when a window has hidden since."""
    root = Root(accessibility_bus(), timeout)
    if root.name is None:
        return "absent"
    count = root.count()
    for index in (count, count + 3):
        answer = root.ask(index)
        if answer != "answered":
            return answer
    return "answered"


def walk_by_index(seconds, pause=0.3):
    import random
    import threading
    tally = {"asked": 0, "answered": 0, "unanswered": 0, "ended": 0}
    bus = accessibility_bus()
    end = time.monotonic() + seconds
    # Until its standard input closes, when that comes first.
    closed = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), closed.set()), daemon=True).start()
    while time.monotonic() < end and not closed.is_set():
        root = Root(bus, 1000)
        if root.name is None:
            # Not on the bus (no window up on Wayland): look again shortly, or stop when told.
            closed.wait(0.05)
            continue
        try:
            count = root.count()
        except Exception:
            continue
        # As a reader does, asking from a count it read a moment ago.
        if pause:
            closed.wait(random.uniform(0, pause))
        for index in range(count + 1):
            answer = root.ask(index)
            tally["asked"] += 1
            tally[answer] += 1
            if answer == "ended":
                break
    print(" ".join("%s %d" % item for item in tally.items()))


def listen():
    """Events as a screen reader hears them, until standard input closes."""
    from gi.repository import GLib
    app = None
    for candidate in children(pyatspi.Registry.getDesktop(0)):
        if (candidate.name or "") == "tavrin":
            app = candidate

    def heard(event):
        if event.detail1 != 1:
            return
        if event.type.startswith("object:state-changed:active") and event.source.getRoleName() == "frame":
            print("active " + (event.source.name or ""), flush=True)
        elif event.type.startswith("object:state-changed:focused"):
            print("focused %s %s" % (event.source.getRoleName(), event.source.name or ""), flush=True)

    # What GTK sends when it takes one of its windows away, read off the bus as it is sent: a
    # window named by the program's own root path tells a reader that the program went.
    bus = accessibility_bus()
    program = Root(bus, 5000).name

    def signalled(_connection, sender, _path, _interface, _member, parameters):
        change, _index, _detail, child = parameters.unpack()[:4]
        if sender == program and change.startswith("remove") and child[1] == Root.PATH:
            print("removed-self", flush=True)

    bus.signal_subscribe(None, "org.a11y.atspi.Event.Object", "ChildrenChanged", None, None, 0, signalled)
    pyatspi.Registry.registerEventListener(heard, "object:state-changed:active", "object:state-changed:focused",
                                           "object:children-changed")
    loop = GLib.MainLoop()
    GLib.io_add_watch(0, GLib.IO_IN | GLib.IO_HUP, lambda *_: (loop.quit(), False)[1])
    print("listening", flush=True)
    loop.run()
    if app is None:
        print("lost: the program was not on the bus when the listener started")
        return
    try:
        app.childCount
        [top.name for top in children(app)]
        print("reachable")
    except Exception as error:
        print("lost: %s" % error)


def main(argv):
    command = argv[1]
    if command == "ask-past-windows":
        answer = ask_past_windows(int(argv[2]) if len(argv) > 2 else 10000)
        print(answer)
        return 0 if answer == "answered" else 1
    if command == "walk-by-index":
        walk_by_index(float(argv[2]), float(argv[3]) / 1000 if len(argv) > 3 else 0.3)
        return 0
    if command == "listen":
        listen()
        return 0
    if command == "windows":
        for app in children(pyatspi.Registry.getDesktop(0)):
            if (app.name or "") == "tavrin":
                for top in children(app):
                    print(top.name)
        return 0
    pattern = argv[2]
    if command == "texts":
        tops = windows(pattern)
        for top in tops:
            for node in walk(top):
                if node.name and has_state(node, pyatspi.STATE_VISIBLE):
                    print(node.name)
        return 0 if tops else 1
    if command == "dump":
        tops = windows(pattern)
        for top in tops:
            for node in walk(top):
                print("[%s] %r visible=%s%s%s" % (node.getRoleName(), node.name, has_state(node, pyatspi.STATE_VISIBLE),
                                                  " chosen" if chosen(node) else "",
                                                  " (%s)" % description(node) if description(node) else ""))
        return 0 if tops else 1
    if command == "focused":
        # The focus of the window that has the keyboard: a hidden window keeps its own. With
        # "any", the focus the window holds whether or not it is reported active (GTK 4.8 does
        # not always report a window that took the keyboard as it opened).
        tops = windows(pattern)
        if len(argv) <= 3 or argv[3] != "any":
            tops = [top for top in tops if has_state(top, pyatspi.STATE_ACTIVE)]
        for top in tops:
            for node in walk(top):
                if node != top and has_state(node, pyatspi.STATE_FOCUSED):
                    print(role_and_name(node))
                    return 0
        return 1
    if command == "tab-order":
        # The window with the keyboard, else the shown one: a hidden window of that name keeps its tree.
        tops = windows(pattern)
        tops = ([top for top in tops if has_state(top, pyatspi.STATE_ACTIVE)] or
                [top for top in tops if has_state(top, pyatspi.STATE_SHOWING)] or tops)
        for top in tops[:1]:
            for node in tab_order(top):
                print(role_and_name(node))
        return 0 if tops else 1
    if command == "click":
        return 0 if click(pattern, argv[3], argv[4] if len(argv) > 4 else None) else 1
    if command == "exists":
        return 0 if find(pattern, argv[3], argv[4] if len(argv) > 4 else None) else 1
    if command == "enabled":
        node = find(pattern, argv[3], pressable=True)
        if node is None:
            return 1
        print("enabled" if has_state(node, pyatspi.STATE_SENSITIVE) else "disabled")
        return 0
    if command == "state":
        node = find(pattern, argv[4], argv[3])
        if node is None:
            return 1
        # Toggle buttons say they are on by being pressed.
        on = has_state(node, pyatspi.STATE_CHECKED) or has_state(node, pyatspi.STATE_PRESSED)
        print("checked" if on else "unchecked")
        return 0
    if command == "type":
        return 0 if type_text(pattern, argv[3]) else 1
    if command == "fill":
        return 0 if type_text(pattern, argv[4], field=argv[3]) else 1
    if command == "field-text":
        text = field_text(pattern, argv[3])
        if text is None:
            return 1
        print(text)
        return 0
    if command == "press-in-row":
        return 0 if press_in_row(pattern, argv[3], argv[4]) else 1
    if command == "chosen":
        wanted = set(argv[3:])
        tops = windows(pattern)
        for top in tops:
            for node in walk(top):
                shown = (node.name or "").replace("_", "")
                if shown in wanted and chosen(node) and has_state(node, pyatspi.STATE_VISIBLE):
                    print(shown)
        return 0 if tops else 1
    if command == "audit":
        return 0 if audit(pattern, distinct=len(argv) > 3 and argv[3] == "distinct") else 1
    if command == "center":
        return 0 if center(pattern, argv[3]) else 1
    print(__doc__, file=sys.stderr)
    return 2


def run(argv):
    """The command, read again from the top while a node it reads goes before it has acted (a
    row a list lets go, a notice that closes): the program then answers for it "The application
    no longer exists"."""
    deadline = time.monotonic() + REREAD_SECONDS
    while True:
        try:
            return main(argv)
        except Exception as error:
            if acted or time.monotonic() >= deadline:
                print(error, file=sys.stderr)
                return 1


if __name__ == "__main__":
    sys.exit(run(sys.argv))
