#!/usr/bin/env bash
# with-atspi-bus.sh COMMAND [ARGS...]
#
# Runs COMMAND on a desktop of its own, as a screen reader would see it: a
# private session bus (dbus-run-session), a private Xvfb server, a private
# runtime directory and an accessibility bus started on that session.  Nothing
# of the user's session is read or changed, so several of these can run at once.
#
# COMMAND sees
#   DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR   the private ones
#   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, QT_QPA_PLATFORM=xcb
# and the script exits with COMMAND's exit code.  FEE_KEEP_ATSPI=1 keeps the
# directory (logs) and says where it is.
#
# Programs find the accessibility bus through the session bus; its registry is
# already running.  AT_SPI_BUS_ADDRESS is left unset on purpose: given it,
# Qt 6.4 connects to the bus but never registers its application there.
set -euo pipefail

me=with-atspi-bus
# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

# First pass: start a session bus of our own and run again on it.  The bus
# stops when this script's second pass ends.
if [ "$1" != --on-private-session ]; then
  command -v dbus-run-session >/dev/null || die "dbus-run-session not found (install dbus)"
  exec dbus-run-session -- bash "$0" --on-private-session "$@"
fi
shift

for tool in Xvfb dbus-send; do
  command -v "$tool" >/dev/null || die "$tool not found (install xvfb and dbus)"
done
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher=$candidate; break; fi
done
[ -n "$launcher" ] || die "at-spi-bus-launcher not found (install at-spi2-core)"

fee_scratch fee-atspi FEE_KEEP_ATSPI
dir=$fee_scratch_dir
launcher_pid='' a11y_bus_pid='' registry_pid=''

# The launcher takes its accessibility bus down with it, unless it is stuck.
# That bus is not our child: stop it only while its PID is still this run's
# bus (a finished one waiting to be reaped has an empty command line).
# shellcheck disable=SC2317  # run by the EXIT trap
fee_extra_cleanup() {
  if [ -n "$a11y_bus_pid" ] &&
     tr '\0' ' ' <"/proc/$a11y_bus_pid/cmdline" 2>/dev/null | grep -qF "$dir/"; then
    fee_stop "$a11y_bus_pid"
  fi
}

# Only the buses and the display made here may be reached.
unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
# Keep GSettings away from the user's dconf database.
export GSETTINGS_BACKEND=memory

fee_start_xvfb "$dir" 1280x1024x24 || exit 1

fee_start launcher_pid "$dir/launcher.log" "$launcher" --launch-immediately

# Wait for the launcher's name without asking for it by name: a call to
# org.a11y.Bus itself would have the session bus start a second launcher.
call() {
  local bus=$1 dest=$2 path=$3 method=$4; shift 4
  dbus-send "$bus" --print-reply=literal --dest="$dest" "$path" "$method" "$@" 2>/dev/null
}
# shellcheck disable=SC2317  # run by fee_wait_until
name_owned() {
  [ "$(call "$1" org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner "string:$2")" = "   boolean true" ]
}
address=
fee_wait_until --alive "$launcher_pid" 30 "the accessibility bus" name_owned --session org.a11y.Bus &&
  address=$(call --session org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
if [ -z "$address" ]; then
  echo "$me: the accessibility bus did not start:" >&2
  cat "$dir/launcher.log" >&2
  exit 1
fi
# The launcher's bus daemon, to stop it should the launcher not.
# The answer reads "   uint32 PID".
reply=$(call "--bus=$address" org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus) || true
if [[ $reply =~ ^\ *uint32\ ([0-9]+)$ ]]; then
  a11y_bus_pid=${BASH_REMATCH[1]}
fi

# Started here rather than by bus activation, so that it is ours to stop.
registryd=$(dirname "$launcher")/at-spi2-registryd
[ -x "$registryd" ] || die "$registryd not found (install at-spi2-core)"
fee_start registry_pid "$dir/registryd.log" env AT_SPI_BUS_ADDRESS="$address" "$registryd"
if ! fee_wait_until --alive "$registry_pid" 30 "the accessibility registry" \
       name_owned "--bus=$address" org.a11y.atspi.Registry; then
  echo "$me: the accessibility registry did not start:" >&2
  cat "$dir/registryd.log" >&2
  exit 1
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

rc=0
"$@" || rc=$?
exit "$rc"
