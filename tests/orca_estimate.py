#!/usr/bin/python3
"""What Orca says of the fee estimate dialog, driven by keys.

    orca_estimate.py PROGRAM

Run on scripts/with-screen-reader.sh's desktop. Starts PROGRAM, types an
amount, opens the estimate with Ctrl+E and goes through the form with Tab:
each field is spoken by its label; a cost row added with 行を追加 is spoken
cell by cell with the arrow keys; the totals field speaks the totals the
dialog shows. Each step waits for the words it expects, never for a time.
Prints what Orca spoke. Exits 0 when all was spoken right, 1 otherwise.
"""

import subprocess
import sys

import pyatspi

from atspi_wait import Failure, descendants, find_application, wait_for
from orca_speech import AMOUNT_FIELD, press, run_heard, said, show

TAB, SPACE, RIGHT = 0xFF09, 0x20, 0xFF53

# The form in its Tab order; the date field takes a Tab for each of its
# three parts.
FIELDS = [("宛名", 1), ("敬称", 1), ("件名", 1), ("日付", 3), ("日付の表記", 1), ("事件の種類", 1),
          ("経済的利益（円）", 1), ("算定不能（800万円とする）", 1), ("算定の根拠", 1), ("着手金の割合", 1),
          ("報酬金の割合", 1), ("最低額を適用する", 1), ("消費税10%を加算する", 1),
          ("源泉徴収する（法人の依頼者）", 1), ("1円未満の端数", 1), ("実費・日当", 1), ("行を追加", 1)]
# A combo box's choice, spoken after its label.
CHOICES = {"敬称": "様", "日付の表記": "西暦", "事件の種類": "訴訟事件（民事）", "1円未満の端数": "切り捨て"}
AFTER_ROWS = ["行を削除", "上へ", "下へ", "備考", "事務所名", "弁護士名", "所在地", "電話番号", "登録番号", "合計"]


def ctrl(key):
    # A chord through the X server's test extension, as a keyboard sends it.
    subprocess.run(["xdotool", "key", "--clearmodifiers", f"ctrl+{key}"], check=True)


def has(text):
    return lambda utterance: text in utterance


def choice_of(name, choice):
    # Orca 43 speaks a combo box's choice on its own after the label; Orca 48
    # in the same utterance ("敬称 様 コンボボックス 様").
    return lambda utterance: said(choice)(utterance) or (name in utterance and choice in utterance.split(name, 1)[1])


def run(program, log, begin):
    app = find_application(program)
    log.wait_for("the amount field", said(f"{AMOUNT_FIELD} テキスト"), begin)
    amount = wait_for("the amount field", lambda: next(
        (a for a in descendants(app) if a.getRole() == pyatspi.ROLE_TEXT and a.name == AMOUNT_FIELD), None))
    if not amount.queryEditableText().setTextContents("5000000"):
        raise Failure("the amount field refused the text")

    opened = log.mark()
    ctrl("e")
    log.wait_for("the dialog", has("報酬見積書"), opened)
    mark = log.wait_for("宛名, the first field", has("宛名"), opened)
    show("Ctrl+E", log.since(opened))

    for (name, tabs), previous in zip(FIELDS[1:], FIELDS):
        step = log.mark()
        for _ in range(previous[1]):
            press(TAB)
        log.wait_for(name, has(name), step)
        if name in CHOICES:
            log.wait_for(f"the choice of {name}", choice_of(name, CHOICES[name]), step)
        show(f"Tab to {name}", log.since(step))

    # A cost row, added by keys and read cell by cell.
    added = log.mark()
    press(SPACE)
    mark = log.wait_for("the new row's first cell", has("実費"), added)
    press(RIGHT)
    mark = log.wait_for("the new row's amount", has("0"), mark)
    press(RIGHT)
    log.wait_for("the new row's tax, not taxed", has("非課税"), mark)
    show("行を追加, then Right twice", log.since(added))

    # Back out of the table to the buttons after it, and on to the totals.
    step = log.mark()
    press(TAB)
    log.wait_for("行を追加 after the table", has("行を追加"), step)
    for name in AFTER_ROWS:
        step = log.mark()
        press(TAB)
        log.wait_for(name, has(name), step)
        show(f"Tab to {name}", log.since(step))

    totals = wait_for("the totals field", lambda: next(
        (a for a in descendants(app) if a.getRole() == pyatspi.ROLE_TEXT and a.name == "合計"), None))
    text = totals.queryText().getText(0, -1)
    if "ご依頼時にお支払いいただく額" not in text:
        raise Failure(f"the totals field holds {text!r}")
    log.wait_for(f"the totals «{text}»", lambda u: text in u or text.split("　")[0] in u, step)


def main():
    return run_heard("orca_estimate", run, "Orca spoke the estimate dialog as expected")


if __name__ == "__main__":
    sys.exit(main())
