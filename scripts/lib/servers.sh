# shellcheck shell=bash
# Starting and stopping the private servers a script runs its command on.
#   source "$(dirname "$0")/lib/servers.sh"
# Every process started here is remembered by PID; fee_stop_all, run from the
# EXIT trap, stops them last started first.  Nothing is ever stopped by name.

fee_pids=()

# die MESSAGE...: says, under the script's name, why it cannot go on; exits 1.
die() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# fee_temp_dir PREFIX: makes a fresh private directory and prints its path.
fee_temp_dir() {
  mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX"
}

# fee_scratch PREFIX [KEEP]: makes a private directory, sets fee_scratch_dir
# to its path and arranges the script's end: every process started is stopped, then
# fee_extra_cleanup runs if the script defines one, then the directory is
# removed (kept, and said so, while the variable named KEEP is 1). The script's
# exit status stands; INT and TERM end it as usual.
fee_scratch() {
  fee_scratch_dir=$(fee_temp_dir "$1") || return 1
  fee_scratch_keep=${2:-}
  trap fee_clean_up EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# shellcheck disable=SC2317  # run by the EXIT trap
fee_clean_up() {
  local status=$?
  set +e
  fee_stop_all
  if declare -F fee_extra_cleanup >/dev/null; then
    fee_extra_cleanup
  fi
  if [ -n "$fee_scratch_keep" ] && [ "${!fee_scratch_keep:-0}" = 1 ]; then
    echo "${0##*/}: kept $fee_scratch_dir" >&2
  else
    rm -rf "$fee_scratch_dir"
  fi
  exit "$status"
}

# fee_start VAR LOGFILE COMMAND...: starts COMMAND in the background, its
# output to LOGFILE ("-" keeps the script's own), and sets VAR to its PID.
fee_start() {
  local var=$1 log=$2
  shift 2
  if [ "$log" = - ]; then
    "$@" &
  else
    "$@" >"$log" 2>&1 &
  fi
  fee_pids+=("$!")
  printf -v "$var" %s "$!"
}

# fee_wait_until [--alive PID] SECONDS DESCRIPTION COMMAND...
# Polls COMMAND until it succeeds.  Says what it waited for and returns 1 when
# SECONDS pass, or 2 as soon as process PID has ended.
fee_wait_until() {
  local pid=
  if [ "$1" = --alive ]; then
    pid=$2
    shift 2
  fi
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      echo "${0##*/}: process $pid ended while waiting for $what" >&2
      return 2
    fi
    if [ "$SECONDS" -ge "$end" ]; then
      echo "${0##*/}: waited $seconds s for $what in vain" >&2
      return 1
    fi
    sleep 0.05
  done
}

# fee_stop PID: asks the process to end, then makes sure, without hanging the
# run; reaps it when it is ours.
fee_stop() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  # A stopped process would not see the TERM (tests stop cupsd on purpose).
  kill -CONT "$pid" 2>/dev/null || true
  kill -TERM "$pid" 2>/dev/null || true
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# fee_stop_all: stops everything fee_start and fee_start_xvfb started.
fee_stop_all() {
  local i
  for ((i = ${#fee_pids[@]} - 1; i >= 0; i--)); do
    fee_stop "${fee_pids[i]}"
  done
  fee_pids=()
}

# fee_start_xvfb DIR [SCREEN]: starts a private Xvfb (log and FIFO in DIR),
# exports DISPLAY and sets fee_xvfb_pid.  Xvfb picks a free display itself
# and names it on the FIFO once it accepts clients, so nothing has to guess.
# Qt programs started after it are X clients there (QT_QPA_PLATFORM=xcb) with
# a private runtime directory, DIR/runtime.
fee_start_xvfb() {
  local dir=$1 screen=${2:-1280x1024x24} display=
  mkfifo "$dir/xvfb-display"
  # The FIFO is opened by the background child, so this shell does not block.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$dir/xvfb-display" 2>"$dir/xvfb.log" &
  fee_xvfb_pid=$!
  fee_pids+=("$fee_xvfb_pid")
  # End of file instead of a number when Xvfb fails.
  read -r -t 60 display <"$dir/xvfb-display" || true
  if [ -z "$display" ]; then
    echo "${0##*/}: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$display QT_QPA_PLATFORM=xcb
  mkdir -m 700 "$dir/runtime"
  export XDG_RUNTIME_DIR=$dir/runtime
}

# fee_start_openbox DIR: starts a private openbox on DISPLAY and waits until
# it manages the screen (it runs its startup command only then); sets
# fee_openbox_pid.
fee_start_openbox() {
  local dir=$1
  fee_openbox_pid=
  fee_start fee_openbox_pid "$dir/openbox.log" \
    openbox --sm-disable --startup "touch $dir/openbox-ready"
  fee_wait_until --alive "$fee_openbox_pid" 60 "openbox to manage the screen" \
    test -e "$dir/openbox-ready" || { cat "$dir/openbox.log" >&2; return 1; }
}

# fee_start_speech_dispatcher DIR: starts speech-dispatcher with the espeak-ng
# voice on a socket in DIR, its configuration and logs there too; exports
# SPEECHD_ADDRESS for its clients and sets fee_speechd_pid. Sound goes
# through libao, which a test points at its null driver (~/.libao).
fee_start_speech_dispatcher() {
  local dir=$1 conf=$1/speech-dispatcher
  cp -r /etc/speech-dispatcher "$conf"
  cat >>"$conf/speechd.conf" <<CONF
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DisableAutoSpawn
CONF
  mkdir -p "$dir/speechd-log"
  fee_speechd_pid=
  fee_start fee_speechd_pid "$dir/speech-dispatcher.log" \
    speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$dir/speechd.sock" --config-dir "$conf" --log-dir "$dir/speechd-log" \
    --pid-file "$dir/speechd.pid"
  fee_wait_until --alive "$fee_speechd_pid" 60 "speech-dispatcher's socket" \
    test -S "$dir/speechd.sock" || { cat "$dir/speech-dispatcher.log" >&2; return 1; }
  export SPEECHD_ADDRESS=unix_socket:$dir/speechd.sock
}

# fee_start_orca DIR: starts Orca (scripts/lib/run-orca.py) with settings of
# its own in DIR and waits until it listens to the accessibility bus (Orca 43
# logs "Starting registry", Orca 48 "Starting Atspi main event loop"); sets
# fee_orca_pid and fee_orca_log, the debug log it writes a line at a time.
fee_start_orca() {
  local dir=$1
  fee_orca_log=$dir/orca-debug.log
  mkdir -p "$dir/orca-prefs"
  fee_orca_pid=
  fee_start fee_orca_pid "$dir/orca.log" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/run-orca.py" \
    "$fee_orca_log" --user-prefs "$dir/orca-prefs"
  fee_wait_until --alive "$fee_orca_pid" 120 "Orca to start" \
    grep -qsE "ORCA: Starting (registry|Atspi main event loop)" "$fee_orca_log" || { cat "$dir/orca.log" >&2; return 1; }
}
