#!/usr/bin/python3
"""Runs Debian's Orca for a test:  run-orca.py LOG [ORCA ARGS...]

Orca itself, with three changes to its launcher, none to Orca:
- it does not look for other processes named orca, so another Orca of the
  same user (a real one, or another test's) neither stops this one from
  starting nor is ever killed by it;
- it keeps its own process name, so it is never taken for such an Orca;
- its debug log goes to LOG a line at a time, so what it spoke can be read
  while it runs (Orca's own --debug-file is block-buffered);
- a key pressed twice counts as a double press within a few seconds rather
  than half of one: Orca times the presses as it handles them, so on a
  loaded machine two presses sent together could arrive further apart.
"""

import sys
import types

LAUNCHER = "/usr/bin/orca"


def main():
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} LOG [ORCA ARGS...]", file=sys.stderr)
        return 2
    log = sys.argv[1]
    with open(LAUNCHER, encoding="utf-8") as source:
        code = compile(source.read(), LAUNCHER, "exec")
    launcher = types.ModuleType("orca_launcher")
    launcher.__file__ = LAUNCHER
    exec(code, launcher.__dict__)  # defines main() without running it
    launcher.otherOrcas = lambda: []
    launcher.setProcessName = lambda name: None

    from orca import debug, settings

    settings.doubleClickTimeout = 3.0

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)
    sys.argv = [LAUNCHER] + sys.argv[2:]
    return launcher.main()


if __name__ == "__main__":
    sys.exit(main())
