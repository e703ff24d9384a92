"""What the accessibility-bus clients of the tests share: the amount they
type and the figures it gives, waiting for the program to show itself on the
bus, and walking its tree."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

AMOUNT_FIELD = "経済的利益の金額"
AMOUNT = "8000000"
UNIT = "万円"
# What the six fields show after calculating 8,000,000 yen: retainer 5% plus
# 90,000 yen, success fee twice that, each with its 30% band.
FIGURES_FOR_AMOUNT = [
    ("標準着手金額", "49"),
    ("最低着手金額", "34.3"),
    ("最高着手金額", "63.7"),
    ("標準報酬金額", "98"),
    ("最低報酬金額", "68.6"),
    ("最高報酬金額", "127.4"),
]

# Long enough that only a hang reaches it, on a busy two-core machine too.
PATIENCE_SECONDS = 90


class Failure(Exception):
    pass


def wait_for(what, probe):
    """Calls probe until it gives something other than None; fails after a while."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        try:
            result = probe()
        except GLib.Error:
            result = None  # the program is still setting up its side of the bus
        if result is not None:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what} after {PATIENCE_SECONDS} s")
        time.sleep(0.1)


def find_application(program):
    """The program's application on the bus, once it has its window."""
    def probe():
        if program.poll() is not None:
            raise Failure(f"the program exited with status {program.returncode} before it was found")
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == program.pid and app.childCount > 0:
                return app
        return None

    return wait_for("the program's application on the accessibility bus", probe)


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def run_on_bus(name, command, test, done, **extra_env):
    """Starts the program on the accessibility bus, runs test(program) on it,
    stops it and says how it went; returns the script's exit status."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", **extra_env)
    # Given this, Qt 6.4 joins the bus but never registers its application.
    env.pop("AT_SPI_BUS_ADDRESS", None)
    program = subprocess.Popen(command, env=env)
    try:
        test(program)
    except Failure as failure:
        print(f"{name}: FAIL: {failure}", file=sys.stderr)
        return 1
    except GLib.Error as error:
        print(f"{name}: FAIL: the accessibility bus answered: {error.message}", file=sys.stderr)
        return 1
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
    print(f"{name}: {done}")
    return 0
