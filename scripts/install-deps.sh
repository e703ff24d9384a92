#!/usr/bin/env bash
# Installs the Debian packages this project needs. Safe to run again:
# packages already present are skipped, and nothing is done when all are.
#
#   scripts/install-deps.sh --run    building the program and opening its window (make run, make check)
#   scripts/install-deps.sh [--test] that and the tests, benchmarks, fuzzer and package checks (make test)
#
# One package a line, in the group that first needs it.
set -euo pipefail

run_packages=(
  # build
  build-essential
  cmake
  make
  pkg-config
  qt6-base-dev
  libgl-dev
  libcups2-dev
  # the compiler cache the build uses when it is there
  ccache
  # the icon's PNG is drawn from its SVG
  librsvg2-bin
  # the screenshot tool make run uses where there is no display
  libxcb1-dev
  xvfb
  xauth
  # the Japanese Gothic face the window is drawn in
  fonts-ipafont-gothic
  fontconfig
  # the toolkit's own texts in Japanese (はい/いいえ, the edit menu)
  qt6-translations-l10n
  # the program on a Wayland desktop
  qt6-wayland
  # the real-window tests that make check runs: drags from a second client
  # (XTest), a second X client on the clipboard, real keys and clicks, and
  # Latin faces alone for the program on a system without a Japanese one
  libxcb-xtest0-dev
  xclip
  xdotool
  fonts-dejavu-core
)

test_packages=(
  # fuzzer, format check, benchmarks; the clang-format both releases have,
  # so that the format check means the same on each
  clang
  libclang-rt-dev
  clang-format-19
  libbenchmark-dev
  # print queue, page rasterising
  cups
  cups-client
  cups-filters
  poppler-utils
  # the batch benchmark's baseline
  mawk
  # the batch's CSV read back by a real spreadsheet, headless (Debian 12 and 13)
  libreoffice-calc-nogui
  # screen reader bus
  dbus
  at-spi2-core
  python3-pyatspi
  # a real screen reader: Orca, its speech through speech-dispatcher into
  # libao's null output, a window manager, and the locale data the Japanese
  # locale is built from at test time
  orca
  python3-speechd
  speech-dispatcher
  speech-dispatcher-espeak-ng
  libao4
  openbox
  locales
  # install and package checks
  debhelper
  dpkg-dev
  desktop-file-utils
  appstream
  file
  groff-base
  lintian
  devscripts
  # the autopkgtests' window check (xwininfo)
  x11-utils
  # a Wayland compositor
  weston
  # checking the shell scripts
  shellcheck
)

case ${1:---test} in
  --run) packages=("${run_packages[@]}") target=deps-run ;;
  --test) packages=("${run_packages[@]}" "${test_packages[@]}") target=deps ;;
  *) echo "usage: $0 [--run | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  # Without root, only a sudo that asks nothing: a prompt in the middle of
  # make is easy to miss, and a refusal says nothing useful.
  if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
    echo "${#missing[@]} Debian packages are missing; as root, run: make -C $(realpath "$(dirname "$0")/..") $target" >&2
    exit 1
  fi
  sudo=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while; wait for it.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -q
# No recommends: cups would otherwise pull in avahi, printer drivers and a desktop stack.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
