#!/usr/bin/python3
"""What the Orca screen reader says of the fee calculator, driven by keys.

    orca_speech.py PROGRAM

Run on scripts/with-screen-reader.sh's desktop, which runs Orca and names
its debug log in FEE_ORCA_LOG. Starts PROGRAM, presses keys as a blind user
would and reads from the log what Orca spoke:
- the amount field, on Tab, is spoken whole (its start value too);
- after 計算する the result is announced once, and the focus stays;
- the Menu key and Shift+F10 on 計算する speak the menu's first item with its
  shortcut; the submenu of figures speaks each figure; Down in the
  計算の内訳 box speaks its lines in turn;
- "read whole window" speaks all six figures with their headings, each unit
  once;
- after the tax button the announcement says that tax is included;
- a guidance box, a dialog, speaks its body exactly once: 詳細's long one,
  and お尋ね's short question and its reply to いいえ.
Each step waits for the words it expects, never for a time; a step whose
words do not come fails after a deadline only a hang reaches. Prints what
Orca spoke at each step. Exits 0 when all was spoken right, 1 otherwise.
"""

import os
import re
import sys
import time

import pyatspi
from gi.repository import Atspi

from atspi_wait import (AMOUNT, AMOUNT_FIELD, FIGURES_FOR_AMOUNT, PATIENCE_SECONDS, UNIT, Failure, descendants,
                        find_application, run_on_bus, wait_for)


FIGURES = [f"{heading} {value}{UNIT}" for heading, value in FIGURES_FOR_AMOUNT]
# The two standard figures, the retainer's and the success fee's.
ANNOUNCEMENT = f"{FIGURES[0]}\u3000{FIGURES[3]}"
TAX_ANNOUNCEMENT = "消費税10%加算 標準着手金額 53.9万円　標準報酬金額 107.8万円"
COPY_RESULT = "結果をコピー"
COPY_FIGURE = "この金額をコピー"
BREAKDOWN_LINES = ["読み取った金額: 8,000,000円", "段階: 300万円以上3,000万円未満", "消費税なし"]
DETAILS_TITLE = "多種多様な計算の一例です"
INQUIRY_TITLE = "お尋ね"
REPLY_TITLE = "お遊びです"

# Keys as the X server knows them.
TAB, SHIFT_TAB, SPACE, RETURN, KP_ADD = 0xFF09, 0xFE20, 0x20, 0xFF0D, 0xFFAB
MENU, F10, ESCAPE, UP, DOWN, RIGHT = 0xFF67, 0xFFC7, 0xFF1B, 0xFF52, 0xFF54, 0xFF53
SHIFT_MASK = 1

STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
# The utterance ends at the quote before the voice's settings and the line's
# end; a busy Orca may log more lines into the same entry after it.
SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*?)'(?: ?\{[^\n]*\}|None)?[ \t]*(?:\n|$)", re.S)


class SpeechLog:
    """The utterances Orca has logged so far, read as the log grows.

    An entry of the log is a stamped line and the unstamped lines after it
    (Orca indents a text's further lines); it is whole once the next stamped
    line is there, and Orca logs more after every utterance."""

    def __init__(self, path):
        self.path = path
        self.position = 0
        self.pending = None
        self.entries = []
        self.spoken = []

    def _read(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            log.seek(self.position)
            chunk = log.read()
        # Only whole lines; a partly written one is read next time.
        end = chunk.rfind("\n") + 1
        self.position += len(chunk[:end].encode("utf-8"))
        for line in chunk[:end].splitlines():
            if STAMP.match(line):
                if self.pending is not None:
                    self._finish(self.pending)
                self.pending = STAMP.sub("", line)
            elif self.pending is not None:
                self.pending += "\n" + line[18:]

    def _finish(self, entry):
        match = SPOKEN.match(entry)
        if match:
            self.spoken.append(match.group(1))

    def mark(self):
        """Where the utterances from now on start."""
        self._read()
        return len(self.spoken)

    def wait_for(self, what, probe, since):
        """Waits until probe(utterance) holds for one spoken since the mark;
        returns the mark after it."""
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            self._read()
            for index in range(since, len(self.spoken)):
                if probe(self.spoken[index]):
                    return index + 1
            if time.monotonic() > deadline:
                heard = "\n  ".join(self.spoken[since:]) or "(nothing)"
                raise Failure(f"Orca did not say {what} within {PATIENCE_SECONDS} s; it said:\n  {heard}")
            time.sleep(0.05)

    def since(self, mark, until=None):
        return self.spoken[mark:until]


def press(keysym):
    # Through the accessibility registry, which synthesizes it on the X server
    # as a keyboard would send it (with Shift for a shifted key).
    if not Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM):
        raise Failure(f"the registry refused to press key {keysym:#x}")


def press_shifted(keysym):
    # Shift held for one key, as the X server's modifier state.
    if not Atspi.generate_keyboard_event(SHIFT_MASK, None, Atspi.KeySynthType.LOCKMODIFIERS):
        raise Failure("the registry refused to hold Shift")
    try:
        press(keysym)
    finally:
        Atspi.generate_keyboard_event(SHIFT_MASK, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def said(text):
    # Orca 43 names a button's role プッシュボタン; Orca 48 says "button",
    # which at-spi2-core has no Japanese for.
    forms = {text, re.sub(" プッシュボタン$", " button", text)}
    return lambda utterance: utterance.rstrip(".") in forms


def show(title, utterances):
    print(f"{title}:")
    for utterance in utterances:
        print("  " + utterance.replace("\n", "\n  "))


def back_from_menu(utterance):
    # Orca speaks the window, or the button, that has the focus again.
    return utterance.startswith("旧弁護士報酬基準") or said("計算する プッシュボタン")(utterance)


def result_menu(log):
    """The result menu from the keyboard, on 計算する with a result."""
    def menu_with_first_item(utterance):
        return COPY_RESULT in utterance and "Ctrl+C" in utterance

    for title, open_menu in [("Shift+F10 on 計算する", lambda: press_shifted(F10)),
                             ("the Menu key on 計算する", lambda: press(MENU))]:
        opened = log.mark()
        open_menu()
        log.wait_for(f"the menu and «{COPY_RESULT} Ctrl+C»", menu_with_first_item, opened)
        show(title, log.since(opened))
        closed = log.mark()
        press(ESCAPE)
        log.wait_for("the window after the menu closed", back_from_menu, closed)

    def open_menu():
        opened = log.mark()
        press(MENU)
        return opened, log.wait_for("the menu", menu_with_first_item, opened)

    # Down to この金額をコピー, Right into it, Down through the six figures.
    opened, mark = open_menu()
    press(DOWN)
    mark = log.wait_for(COPY_FIGURE, lambda u: u.startswith(COPY_FIGURE), mark)
    press(RIGHT)
    mark = log.wait_for(FIGURES[0], lambda u: FIGURES[0] in u, mark)
    for figure in FIGURES[1:]:
        press(DOWN)
        mark = log.wait_for(figure, lambda u, f=figure: f in u, mark)
    show(f"the Menu key, Down, Right into {COPY_FIGURE}, Down five times", log.since(opened))
    closed = log.mark()
    press(ESCAPE)
    press(ESCAPE)
    log.wait_for("the window after the menu closed", back_from_menu, closed)

    # Up wraps to 見積書を作成…, the last item, and Up again to 計算の内訳;
    # Return opens it; Down reads line by line.
    opened, mark = open_menu()
    press(UP)
    mark = log.wait_for("見積書を作成… Ctrl+E", lambda u: u.startswith("見積書を作成") and "Ctrl+E" in u, mark)
    press(UP)
    mark = log.wait_for("計算の内訳", lambda u: u.startswith("計算の内訳"), mark)
    press(RETURN)
    mark = log.wait_for("the box", lambda u: "計算の内訳" in u and "ダイアログ" in u, mark)
    lines = log.mark()
    for line in BREAKDOWN_LINES:
        press(DOWN)
        mark = log.wait_for(f"the line «{line}»", lambda u, l=line: u.rstrip(".") == l, mark)
    show("Down three times in 計算の内訳", log.since(lines))
    closed = log.mark()
    press(ESCAPE)
    log.wait_for("計算する after the box closed", said("計算する プッシュボタン"), closed)


def heard_box_once(log, app, title, button, opened, close):
    """A guidance box, opened at the mark: it is announced as a dialog, its
    focused button is spoken, and by the time close(mark after the button)
    returns its mark after the box has gone, its body has been spoken
    exactly once."""
    box = log.wait_for(f"the box {title}", lambda u: u.startswith(title), opened)
    focused = log.wait_for(f"the box's {button} button", lambda u: u.startswith(button), box)
    dialog = wait_for(f"the box {title} on the accessibility bus", lambda: next(
        (w for w in app if w is not None and w.name == title), None))
    # The body, as the box's label shows it (or its description, for a body
    # too short for Orca to read as a label).
    body = dialog.description or next(
        (d.name for d in descendants(dialog) if d.getRole() == pyatspi.ROLE_LABEL and d.name), "")
    if not body:
        raise Failure(f"the box {title} has no label or description to compare its speech with")
    closed = close(focused)
    spoken = log.since(opened, closed)
    show(f"the box {title}", spoken)
    announced = next(u for u in spoken if title in u)
    if not announced.startswith(f"{title} ダイアログ"):
        raise Failure(f"the box {title} was announced as {announced!r}, not as a dialog")

    def squeezed(text):
        return re.sub(r"\s", "", text)

    times = squeezed(" ".join(spoken)).count(squeezed(body))
    if times != 1:
        raise Failure(f"the body of the box {title} was spoken {times} times")
    return closed


def run(program, log, begin):
    app = find_application(program)

    # The window opens with the focus in the amount field, which holds "0".
    start = log.wait_for("the amount field", said(f"{AMOUNT_FIELD} テキスト"), begin)
    log.wait_for("the start value 0", said("0"), start)
    show("the window opens", log.since(begin))

    amount = wait_for("the amount field", lambda: next(
        (a for a in descendants(app) if a.getRole() == pyatspi.ROLE_TEXT and a.name == AMOUNT_FIELD), None))
    if not amount.queryEditableText().setTextContents(AMOUNT):
        raise Failure(f"{AMOUNT_FIELD!r} refused the text {AMOUNT}")

    # Tab into the field from 計算する.
    mark = log.mark()
    press(TAB)
    mark = log.wait_for("計算する", said("計算する プッシュボタン"), mark)
    into = log.mark()
    press(SHIFT_TAB)
    field = log.wait_for("the amount field", said(f"{AMOUNT_FIELD} テキスト"), into)
    log.wait_for(f"the amount {AMOUNT}", lambda u: re.search(r"\d+", u) is not None, field)
    back = log.mark()
    press(TAB)
    log.wait_for("計算する", said("計算する プッシュボタン"), back)
    show(f"Tab into the field holding {AMOUNT}", log.since(into, back))
    numbers = [n for u in log.since(into, back) for n in re.findall(r"\d+", u)]
    if numbers != [AMOUNT] * len(numbers):
        raise Failure(f"the amount field was spoken as {numbers}, not {AMOUNT}")

    # Space on 計算する: the result is announced, once; the focus stays, so
    # Tab goes on to the next button.
    pressed = log.mark()
    press(SPACE)
    log.wait_for("the result", lambda u: ANNOUNCEMENT in u, pressed)
    show("Space on 計算する", log.since(pressed))

    result_menu(log)

    after = log.mark()
    press(TAB)
    log.wait_for("抹消する, the button after 計算する", said("抹消する プッシュボタン"), after)
    times = sum(ANNOUNCEMENT in u for u in log.since(pressed))
    if times != 1:
        raise Failure(f"the result was announced {times} times")

    # Read whole window: KP_Add twice.
    whole = log.mark()
    press(KP_ADD)
    press(KP_ADD)
    for figure in FIGURES:
        log.wait_for(f"«{figure}» in the whole window", lambda u, f=figure: f in u, whole)
    show("read whole window", log.since(whole))
    twice = [u for u in log.since(whole) if re.search(r"万円\s+万円", u)]
    if twice:
        raise Failure(f"a unit was read twice in the whole window: {twice}")

    # 詳細, three buttons on.
    for name in ["このプログラムを閉じる", "印刷する", "お尋ね", "詳細"]:
        mark = log.mark()
        press(TAB)
        log.wait_for(name, said(f"{name} プッシュボタン"), mark)
    def back_to(button):
        def close(mark):
            press(RETURN)
            return log.wait_for(f"{button} again after the box closed", said(f"{button} プッシュボタン"), mark)
        return close

    opened = log.mark()
    press(SPACE)
    heard_box_once(log, app, DETAILS_TITLE, "OK", opened, back_to("詳細"))

    # お尋ね, one back: its question, and after いいえ its reply, each a box
    # whose body is spoken once.
    mark = log.mark()
    press(SHIFT_TAB)
    log.wait_for("お尋ね", said("お尋ね プッシュボタン"), mark)

    def answer_no(mark):
        press(TAB)
        no = log.wait_for("いいえ", lambda u: u.startswith("いいえ"), mark)
        press(SPACE)
        return log.wait_for(f"the box {REPLY_TITLE}", lambda u: u.startswith(REPLY_TITLE), no) - 1

    opened = log.mark()
    press(SPACE)
    replied = heard_box_once(log, app, INQUIRY_TITLE, "はい", opened, answer_no)
    heard_box_once(log, app, REPLY_TITLE, "OK", replied, back_to("お尋ね"))

    # The tax button, pressed as a screen reader's user may: its action.
    tax_button = wait_for("the tax button", lambda: next(
        (a for a in descendants(app) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name.startswith("消費税10％")),
        None))
    pressed = log.mark()
    tax_button.queryAction().doAction(0)
    log.wait_for("the result with tax", lambda u: TAX_ANNOUNCEMENT in u, pressed)
    show("the tax button", log.since(pressed))


def run_heard(name, run, done):
    """The script's main: runs run(program, log, begin) on the program named
    on the command line, on the screen reader's desktop; returns the exit
    status."""
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PROGRAM", file=sys.stderr)
        return 2
    log_path = os.environ.get("FEE_ORCA_LOG")
    if not log_path:
        print(f"{name}: run on scripts/with-screen-reader.sh (FEE_ORCA_LOG is not set)", file=sys.stderr)
        return 2

    Atspi.set_timeout(10000, PATIENCE_SECONDS * 1000)
    log = SpeechLog(log_path)
    begin = log.mark()
    return run_on_bus(name, [sys.argv[1]], lambda program: run(program, log, begin), done)


def main():
    return run_heard("orca_speech", run, "Orca spoke everything as expected")


if __name__ == "__main__":
    sys.exit(main())
