#!/usr/bin/python3
"""Reads and drives the running program through the accessibility tree, as a screen reader does.

  accessibility_tree.py texts WINDOW            every name under the window, one a line
  accessibility_tree.py press WINDOW ROLE NAME  runs the first action of the control
  accessibility_tree.py state WINDOW ROLE NAME  "checked" or "unchecked"
  accessibility_tree.py windows                 the program's window names

WINDOW is a window name of the application named "tavrin"; ROLE an AT-SPI role name such as
"push button" or "switch"; NAME the control's accessible name (exact). Exit status 1 when the
window or control is missing.
"""
import sys

import pyatspi


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "tavrin":
            return app
    return None


def children(node):
    try:
        count = node.childCount
    except Exception:
        return []
    found = []
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def window(name):
    app = application()
    if app is None:
        return None
    for candidate in children(app):
        try:
            if candidate.name == name:
                return candidate
        except Exception:
            continue
    return None


def control(window_node, role, name):
    for node in walk(window_node):
        try:
            if node.getRoleName() == role and node.name == name:
                state = node.getState()
                if state.contains(pyatspi.STATE_VISIBLE):
                    return node
        except Exception:
            continue
    return None


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    command = argv[1]
    if command == "windows":
        app = application()
        for node in children(app) if app else []:
            print(node.name)
        return 0
    target = window(argv[2])
    if target is None:
        return 1
    if command == "texts":
        for node in walk(target):
            try:
                if node.name and node.getState().contains(pyatspi.STATE_VISIBLE):
                    print(node.name)
            except Exception:
                continue
        return 0
    node = control(target, argv[3], argv[4])
    if node is None:
        return 1
    if command == "press":
        action = node.queryAction()
        action.doAction(0)
        return 0
    if command == "state":
        print("checked" if node.getState().contains(pyatspi.STATE_CHECKED) else "unchecked")
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
