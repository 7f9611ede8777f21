"""Drives the running program's controls through the accessibility tree, as a screen reader would.

    atspi_control.py click  <window name> <control name>   presses a button, radio button or check box
    atspi_control.py type   <window name> <text>           puts text in the window's focused text field
    atspi_control.py fill   <window name> <field name> <text>   puts text in the named text field
    atspi_control.py dump   <window name>                  prints the window's controls

Retries for up to 20 seconds; exits 1 when the window or control never shows.
"""
import sys
import time

import pyatspi

# GTK reports only windows as showing, so controls are matched by role and name within the shown window.
PRESSABLE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON}
TEXT = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def windows(name):
    """The program's windows of that name, shown ones first (GTK lists its dialogs as fillers)."""
    found = []
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or 'tavrin' not in (app.name or '').lower():
            continue
        for j in range(app.childCount):
            top = app.getChildAtIndex(j)
            if top is not None and top.name == name:
                found.append(top)
    return sorted(found, key=lambda top: not showing(top))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ('click', 'press', 'activate', 'toggle'):
            return action.doAction(i)
    return action.doAction(0)


def attempt(command, args):
    return any(attempt_in(top, command, args) for top in windows(args[0]))


def attempt_in(top, command, args):
    if command == 'dump':
        for node in walk(top):
            print(node.getRoleName(), repr(node.name), showing(node))
        return True
    if command == 'click':
        for node in walk(top):
            # A button with a mnemonic is named twice ("_Save Save"): match the visible word.
            if node.getRole() in PRESSABLE and args[1] in (node.name, node.name.split(' ')[-1]):
                press(node)
                return True
        return False
    if command == 'type':
        fields = [n for n in walk(top) if n.getRole() in TEXT]
        focused = [n for n in fields if n.getState().contains(pyatspi.STATE_FOCUSED)]
        for node in focused or fields:
            try:
                node.queryEditableText().setTextContents(args[1])
                return True
            except NotImplementedError:
                continue
        return False
    if command == 'fill':
        for node in walk(top):
            if node.getRole() in TEXT and node.name == args[1]:
                node.queryEditableText().setTextContents(args[2])
                return True
        return False
    raise SystemExit('unknown command ' + command)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            if attempt(command, args):
                return 0
        except Exception as error:  # the tree changes while it is read
            print('retrying:', error, file=sys.stderr)
        time.sleep(0.3)
    print('not found:', command, args, file=sys.stderr)
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        for node in walk(app):
            print('  ', node.getRoleName(), repr(node.name), showing(node), file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
