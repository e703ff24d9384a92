#!/usr/bin/python3
"""Reads the fee calculator as a screen reader would, through AT-SPI.

    atspi_client.py PROGRAM

Starts PROGRAM, finds its window on the accessibility bus, types an amount
into the amount field, presses the calculate button and reads the six figure
fields back by their names (heading, figure and unit); then clears and reads
them again. Run it with
Debian's python3 (python3-pyatspi) on a desktop of its own, as
scripts/with-atspi-bus.sh provides. Exits 0 when everything read is right,
1 with a message saying what was wrong otherwise.
"""

import sys

import pyatspi
from gi.repository import Atspi

from atspi_wait import (AMOUNT, AMOUNT_FIELD, FIGURES_FOR_AMOUNT, PATIENCE_SECONDS, UNIT, Failure, descendants,
                        find_application, run_on_bus, wait_for)

CALCULATE = "計算する"
CLEAR = "抹消する"
HEADINGS = [heading for heading, _ in FIGURES_FOR_AMOUNT]
START_VALUE = "０"

WINDOW_TITLE = "旧弁護士報酬基準\u3000第16条\u3000着手金・報酬金の計算"
# Fixed texts a sighted user reads at a glance, with the role they must have.
FIXED_TEXTS = [
    (pyatspi.ROLE_LABEL, "旧基準16条計算です。"),
    (pyatspi.ROLE_LABEL, "経済的利益の金額→"),
    (pyatspi.ROLE_LABEL, "入力して下さい→"),
    (pyatspi.ROLE_LABEL, "標準着手金額"),
    (pyatspi.ROLE_LABEL, "最高報酬金額"),
    (pyatspi.ROLE_PUSH_BUTTON, "消費税10％ 加算計算する"),
    (pyatspi.ROLE_PUSH_BUTTON, "このプログラムを閉じる"),
]


class Controls:
    """The window's objects by role and name, read once: the program creates
    all its controls before it shows the window, and walking the tree costs a
    bus call per object."""

    def __init__(self, window):
        self.objects = [(a.getRole(), a.name, a) for a in descendants(window)]

    def find_all(self, role, name):
        return [a for r, n, a in self.objects if r == role and n == name]

    def find_figure(self, heading):
        """The one label named as a figure under this heading."""
        matches = [a for r, n, a in self.objects
                   if r == pyatspi.ROLE_LABEL and n.startswith(heading + " ") and n.endswith(UNIT)]
        if len(matches) != 1:
            raise Failure(f"expected one figure under {heading!r}, found {len(matches)}")
        return matches[0]

    def find(self, role, name):
        """The one object with this role and accessible name."""
        matches = self.find_all(role, name)
        if len(matches) != 1:
            role_name = Atspi.Role(role).value_nick
            raise Failure(f"expected one {role_name} named {name!r}, found {len(matches)}")
        return matches[0]


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"button {button.name!r} has no Press action (it has {names})")
    if not action.doAction(names.index("Press")):
        raise Failure(f"button {button.name!r} refused its Press action")


def shown_text(accessible):
    """What a Text interface says, or None when the object has none."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def read_figures(app, fields):
    # Nothing here listens for change events, so ask afresh every time.
    app.clear_cache()
    return [field.name for field in fields]


def press_and_read(app, button, fields):
    """Presses the button and returns the fields' texts once they have changed.

    The press takes effect a moment after the call returns (Qt animates the
    click), and every field is set in the same turn of the program's event
    loop, so the first change seen is the whole result.
    """
    before = read_figures(app, fields)
    press(button)
    now = before

    def changed():
        nonlocal now
        now = read_figures(app, fields)
        return now if all(a != b for a, b in zip(now, before)) else None

    try:
        return wait_for(f"the figure fields to change after pressing {button.name!r}", changed)
    except Failure as failure:
        raise Failure(f"{failure}; they read {before} before and {now} at the end") from None


def check_figures(fields, read, expected):
    wrong = []
    for field, name, (heading, value) in zip(fields, read, expected):
        text = shown_text(field)
        print(name if text is None else f"{name} (Text: {text})")
        want = f"{heading} {value}{UNIT}"
        if name != want or text not in (None, value):
            seen = repr(name) if text is None else f"{name!r} (Text {text!r})"
            wrong.append(f"the figure under {heading} reads {seen}; expected {want!r}")
        labelled_by = [r.getTarget(0).name for r in field.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        if labelled_by != [heading]:
            wrong.append(f"the figure under {heading} is labelled by {labelled_by}")
    if wrong:
        raise Failure("wrong figures:\n  " + "\n  ".join(wrong))


def run(program):
    app = find_application(program)

    window = wait_for("the window", lambda: next(
        (w for w in app if w is not None and w.name == WINDOW_TITLE), None))

    def controls_with_amount_field():
        controls = Controls(window)
        return controls if controls.find_all(pyatspi.ROLE_TEXT, AMOUNT_FIELD) else None

    controls = wait_for(f"a text named {AMOUNT_FIELD!r}", controls_with_amount_field)
    amount = controls.find(pyatspi.ROLE_TEXT, AMOUNT_FIELD)
    for role, name in FIXED_TEXTS:
        controls.find(role, name)
    print(f"window {window.name}: {len(FIXED_TEXTS)} fixed texts found by name")

    fields = [controls.find_figure(heading) for heading in HEADINGS]
    print("before calculating:")
    check_figures(fields, read_figures(app, fields), [(heading, START_VALUE) for heading in HEADINGS])
    calculate = controls.find(pyatspi.ROLE_PUSH_BUTTON, CALCULATE)
    clear = controls.find(pyatspi.ROLE_PUSH_BUTTON, CLEAR)

    if not amount.queryEditableText().setTextContents(AMOUNT):
        raise Failure(f"{AMOUNT_FIELD!r} refused the text {AMOUNT}")
    typed = shown_text(amount)
    if typed != AMOUNT:
        raise Failure(f"{AMOUNT_FIELD!r} shows {typed!r} after typing {AMOUNT}")
    print(f"{AMOUNT_FIELD}: {typed}")

    print(f"after pressing {CALCULATE}:")
    check_figures(fields, press_and_read(app, calculate, fields), FIGURES_FOR_AMOUNT)

    print(f"after pressing {CLEAR}:")
    check_figures(fields, press_and_read(app, clear, fields), [(heading, "0") for heading in HEADINGS])
    cleared = shown_text(amount)
    if cleared != "0":
        raise Failure(f"{AMOUNT_FIELD!r} shows {cleared!r} after clearing")


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PROGRAM", file=sys.stderr)
        return 2

    # A loaded machine can take longer than libatspi's default of 0.8 s to answer.
    Atspi.set_timeout(10000, PATIENCE_SECONDS * 1000)

    # The figures are written with the locale's decimal separator.
    return run_on_bus("atspi_client", [sys.argv[1]], run, "all read as expected", LC_ALL="C.UTF-8")


if __name__ == "__main__":
    sys.exit(main())
