#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# package need. Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  # build
  build-essential cmake make pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev libcups2-dev clang-format
  # the compiler cache the build uses when it is there
  ccache
  # the toolkit's own texts in Japanese (はい/いいえ, the edit menu)
  qt6-translations-l10n
  libbenchmark-dev
  # fonts: the Japanese Gothic face the window is drawn in
  fonts-ipafont-gothic fontconfig
  # real window, screenshots, print queue, page rasterising
  libxcb1-dev xvfb xauth cups cups-client cups-filters poppler-utils
  # screen reader bus
  dbus at-spi2-core python3-pyatspi
  # install and package checks
  desktop-file-utils appstream dpkg-dev file lintian devscripts
  # the icon's PNG is drawn from its SVG
  librsvg2-bin
  # the program on a Wayland compositor
  qt6-wayland weston
  # checking the shell scripts
  shellcheck
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$0: missing packages; run as root: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# No recommends: cups would otherwise pull in avahi, printer drivers and a desktop stack.
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
