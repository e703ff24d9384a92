#!/usr/bin/env bash
# Runs a program in a private Xvfb server and writes a screenshot of its first
# window:  xvfb-screenshot.sh GRAB_TOOL OUT.png PROGRAM [ARGS...]
# Extra environment for the program passes through (QT_SCALE_FACTOR, ...).
set -euo pipefail
grab=$1 out=$2; shift 2

dir=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  local status=$?
  set +e
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
  exit "$status"
}
trap cleanup EXIT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
read -r -t 30 display <"$dir/display" || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime"
"$@" &
program_pid=$!
"$grab" "$out" 30
