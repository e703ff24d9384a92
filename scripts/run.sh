#!/usr/bin/env bash
# Opens the window; with no display, writes a screenshot made under Xvfb instead.
set -euo pipefail
program=$1
build=$(dirname "$(dirname "$program")")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
shot="$build/feecalc-window.png"
echo "No display here: wrote a screenshot of the window made under Xvfb to $shot"
bash "$(dirname "$0")/xvfb-screenshot.sh" "$build/tests/fee_grabwindow" "$shot" "$program" >/dev/null
