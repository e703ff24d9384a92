#!/usr/bin/env bash
# Starts the program on a private headless weston and checks, from the
# client's own Wayland protocol log, that its top-level window maps with a
# 712x639 buffer and window geometry: the design size of the window, drawn
# without client-side decorations.
#
#   scripts/test-wayland.sh PROGRAM
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
program=$(realpath "$1")
width=712
height=639
deadline_seconds=60

# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

fee_scratch feecalc-wayland
scratch=$fee_scratch_dir
chmod 700 "$scratch"
socket="feecalc-test-$$"
weston_pid=""
client_pid=""

fail() {
  echo "FAIL: $*" >&2
  for log in weston client; do
    [ -s "$scratch/$log.log" ] && { echo "--- $log log (last lines)" >&2; tail -n 30 "$scratch/$log.log" >&2; }
  done
  exit 1
}

command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps.sh installs it)"

fee_start weston_pid "$scratch/weston.log" env XDG_RUNTIME_DIR="$scratch" \
  weston --backend=headless-backend.so --socket="$socket" --width=1024 --height=768 --idle-time=0
fee_wait_until --alive "$weston_pid" "$deadline_seconds" "weston to open its socket" \
  test -S "$scratch/$socket" || fail "weston did not start; the compositor cannot run here"

# The client's protocol log (WAYLAND_DEBUG) names every request it sends.
fee_start client_pid "$scratch/client.log" env -C "$scratch" XDG_RUNTIME_DIR="$scratch" \
  WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
  WAYLAND_DEBUG=client "$program"

# Mapped at the design size: the toplevel's xdg_surface declares a 712x639
# window geometry, and its wl_surface gets a 712x639 buffer attached and
# committed.
# shellcheck disable=SC2317  # run by fee_wait_until
window_mapped() {
  local log="$scratch/client-read.log" xdg_surface wl_surface buffers buffer
  # libwayland 1.21 names an object xdg_surface@14, 1.23 xdg_surface#14.
  sed 's/\([a-z0-9_]\)#\([0-9]\)/\1@\2/g' "$scratch/client.log" >"$log"
  xdg_surface=$(sed -n 's/.*-> xdg_surface@\([0-9]*\)\.get_toplevel(.*/\1/p' "$log" | head -n 1)
  [ -n "$xdg_surface" ] || return 1
  grep -qF -- "-> xdg_surface@$xdg_surface.set_window_geometry(0, 0, $width, $height)" "$log" || return 1
  wl_surface=$(sed -n "s/.*get_xdg_surface(new id xdg_surface@$xdg_surface, wl_surface@\([0-9]*\)).*/\1/p" "$log" | head -n 1)
  [ -n "$wl_surface" ] || return 1
  buffers=$(sed -n "s/.*create_buffer(new id wl_buffer@\([0-9]*\), [0-9]*, $width, $height, .*/\1/p" "$log")
  for buffer in $buffers; do
    if grep -A5 -F -- "-> wl_surface@$wl_surface.attach(wl_buffer@$buffer," "$log" \
        | grep -qF -- "-> wl_surface@$wl_surface.commit()"; then
      return 0
    fi
  done
  return 1
}
fee_wait_until --alive "$client_pid" "$deadline_seconds" "a ${width}x${height} window" window_mapped \
  || fail "no ${width}x${height} window mapped"

fee_stop "$client_pid"
echo "OK: the window mapped on headless weston at ${width}x${height}"
