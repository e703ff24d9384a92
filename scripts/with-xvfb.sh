#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]
# Runs COMMAND as a client of a private Xvfb server, with a private runtime
# directory, no session bus and QT_QPA_PLATFORM=xcb, and exits with its exit code. Other X
# clients the command starts (xclip) meet it on that server and no other.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb not found (install xvfb)" >&2; exit 1; }

# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

fee_scratch fee-xvfb
dir=$fee_scratch_dir
fee_start_xvfb "$dir"
export QT_QPA_PLATFORM=xcb
# No session bus: without an address libdbus would start one through the X
# server, a daemon that nothing here would stop.
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime"

status=0
"$@" || status=$?
exit "$status"
