#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]
# Runs COMMAND on a private Xvfb server with a private runtime directory, as
# an X client among others (QT_QPA_PLATFORM=xcb), and exits with its status.
# Stopped with TERM, it stops COMMAND and the server.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

fee_scratch fee-xvfb
dir=$fee_scratch_dir

fee_start_xvfb "$dir" 1280x1024x24 || exit 1
# No session bus: neither the user's nor one that libdbus would start for the
# display (and leave running) is reached.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/no-session-bus

# In the background, so that a TERM to this script ends the command too.
command_pid=
fee_start command_pid - "$@"
rc=0
wait "$command_pid" || rc=$?
exit "$rc"
