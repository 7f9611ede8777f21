#!/usr/bin/python3
"""Finds the bookmark list's rows in the accessibility tree, as a screen reader does.

  bookmark_rows.py press  WINDOW TITLE PREFIX   presses the control whose name starts with PREFIX
                                                in the row showing the bookmark TITLE
  bookmark_rows.py center WINDOW NAME           prints "x y", the middle of the first shown node
                                                named NAME, in the window's coordinates

WINDOW is the exact name of one of Tavrin's windows. Retries for up to 20 seconds; exits 1 when
nothing matches.
"""
import sys
import time

import pyatspi


def window(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "tavrin":
            continue
        for j in range(app.childCount):
            top = app.getChildAtIndex(j)
            if top is not None and top.name == name:
                return top
    return None


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def visible(node):
    return node.getState().contains(pyatspi.STATE_VISIBLE)


def labelled(top, name):
    for node in walk(top):
        if node.name == name and node.getRoleName() == "label" and visible(node):
            yield node


def press(top, title, prefix):
    for label in labelled(top, title):
        # The row is the nearest box round the title that holds such a control.
        row = label.parent
        while row is not None and row != top:
            for node in walk(row):
                if node != label and (node.name or "").startswith(prefix) and visible(node):
                    node.queryAction().doAction(0)
                    print("pressed", node.name)
                    return True
            row = row.parent
    return False


def center(top, name):
    for node in labelled(top, name):
        extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        if extents.width > 0 and extents.height > 0:
            print(extents.x + extents.width // 2, extents.y + extents.height // 2)
            return True
    return False


def main(argv):
    command, name = argv[1], argv[2]
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            top = window(name)
            if top is not None:
                if command == "press" and press(top, argv[3], argv[4]):
                    return 0
                if command == "center" and center(top, argv[3]):
                    return 0
        except Exception as error:  # the tree changes while it is read
            print("retrying:", error, file=sys.stderr)
        time.sleep(0.3)
    print("not found:", argv[1:], file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
