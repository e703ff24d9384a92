#!/usr/bin/env bash
# Runs a program in a private Xvfb server and writes a screenshot of its first
# window, once it is drawn:  xvfb-screenshot.sh GRAB_TOOL OUT.png PROGRAM [ARGS...]
# Extra environment for the program passes through (QT_SCALE_FACTOR, ...).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 GRAB_TOOL OUT.png PROGRAM [ARGS...]" >&2; exit 2; }
grab=$1 out=$2; shift 2

# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

fee_scratch fee-screenshot
dir=$fee_scratch_dir

fee_start_xvfb "$dir" 1600x1400x24
# The grab tool starts the program and waits until it says its first frame
# is drawn; it stops the program once the shot is taken.
"$grab" "$out" 90 "$@"
