#!/usr/bin/env bash
# with-screen-reader.sh COMMAND [ARGS...]
#
# Runs COMMAND on a desktop of its own (with-atspi-bus.sh) with a window
# manager, speech-dispatcher speaking into libao's null output and the Orca
# screen reader, so that a test can drive a program by keys and read what
# Orca spoke.  Nothing of the user's session is read or changed; another Orca
# of the same user, or another run of this script, is neither met nor harmed.
#
# COMMAND sees, besides what with-atspi-bus.sh gives it,
#   FEE_ORCA_LOG   Orca's debug log, written a line at a time
#   LANG, LOCPATH  Japanese, from a locale built here
#   HOME           a private home
# and the script exits with COMMAND's exit code.  FEE_KEEP_ORCA=1 keeps the
# directory (logs) and says where it is.
set -euo pipefail

# shellcheck source=lib/servers.sh
source "$(dirname "$0")/lib/servers.sh"

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

if [ "$1" != --on-private-desktop ]; then
  exec bash "$(dirname "$0")/with-atspi-bus.sh" bash "$0" --on-private-desktop "$@"
fi
shift

for tool in openbox speech-dispatcher localedef /usr/bin/orca; do
  command -v "$tool" >/dev/null || die "$tool not found (install openbox, speech-dispatcher, locales and orca)"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
  die "speech-dispatcher's espeak-ng module not found (install speech-dispatcher-espeak-ng)"

fee_scratch fee-orca FEE_KEEP_ORCA
dir=$fee_scratch_dir

# A home of our own: libao, speech-dispatcher and Orca read their settings
# from it, and write only there.
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# Orca speaks role names in Japanese only in a Japanese locale, and
# speech-dispatcher exits when LANG names a locale that does not exist: build
# one here rather than change the system's.
mkdir "$dir/locale"
localedef -i ja_JP -f UTF-8 "$dir/locale/ja_JP.UTF-8" >"$dir/localedef.log" 2>&1 ||
  { cat "$dir/localedef.log" >&2; die "could not build the ja_JP.UTF-8 locale"; }
export LOCPATH=$dir/locale
export LANG=ja_JP.UTF-8 LANGUAGE=ja
unset LC_ALL LC_MESSAGES LC_CTYPE

# Orca waits for speech to be played; libao's null driver plays it at once.
echo default_driver=null >"$HOME/.libao"

fee_start_openbox "$dir" || exit 1
fee_start_speech_dispatcher "$dir" || exit 1
fee_start_orca "$dir" || exit 1
export FEE_ORCA_LOG=$fee_orca_log

rc=0
"$@" || rc=$?
exit "$rc"
