#!/usr/bin/python3
"""What a screen reader sees of the running Tavrin, for the end-to-end tests.

  accessibility.py click  WINDOW NAME [ROLE]   runs the first action of the named control
  accessibility.py exists WINDOW NAME [ROLE]   exits 0 when the control is there
  accessibility.py dump   WINDOW               prints the window's tree

WINDOW is a regular expression matched against the titles of Tavrin's windows; NAME is the
control's accessible name, matched whole. Exits 1 when nothing matches.
"""
import re
import sys

import pyatspi


def windows(pattern):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "tavrin":
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and re.search(pattern, window.name or ""):
                yield window


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


PRESS_ACTIONS = {"click", "activate", "press", "toggle"}


def pressable(node):
    try:
        action = node.queryAction()
        return action.nActions > 0 and action.getName(0) in PRESS_ACTIONS
    except NotImplementedError:
        return False


def named(node, name):
    # GTK names a button with a mnemonic twice: "Switch Switch".
    return node.name == name or node.name == name + " " + name


def find(pattern, name, role=None, need_action=False):
    for window in windows(pattern):
        for node in descendants(window):
            if not named(node, name) or (role is not None and node.getRoleName() != role):
                continue
            if need_action and not pressable(node):
                continue  # a label, or a wrapper such as a menu button around its toggle
            return node
    return None


def dump(node, depth=0):
    print("  " * depth + "[%s] %r" % (node.getRoleName(), node.name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1)


def main(argv):
    command, pattern = argv[1], argv[2]
    if command == "dump":
        found = False
        for window in windows(pattern):
            dump(window)
            found = True
        return 0 if found else 1
    node = find(pattern, argv[3], argv[4] if len(argv) > 4 else None, need_action=command == "click")
    if node is None:
        return 1
    if command == "click":
        node.queryAction().doAction(0)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Exception as error:  # the tree changes while it is read
        print(error, file=sys.stderr)
        sys.exit(1)
