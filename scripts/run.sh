#!/usr/bin/env bash
# Opens the window; with no display, writes a screenshot made under Xvfb instead.
set -euo pipefail
program=$1
build=$(dirname "$(dirname "$program")")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
shot="$build/feecalc-window.png"
grab="$build/tests/fee_grabwindow"
# The grab tool is built with the tests.
[ -x "$grab" ] || { echo "run.sh: no display here, and $grab to make a screenshot is not built" >&2; exit 1; }
bash "$(dirname "$0")/xvfb-screenshot.sh" "$grab" "$shot" "$program" >/dev/null
echo "No display here: wrote a screenshot of the window made under Xvfb to $shot"
