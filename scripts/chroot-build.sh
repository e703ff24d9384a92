#!/usr/bin/env bash
# Builds the Debian packages of this tree the way a buildd would: in a clean
# Debian 12 root (debootstrap minbase, build-essential and the
# Build-Depends alone), as an unprivileged user, with no network; then runs
# lintian on the upload and the autopkgtests in that root. Needs root,
# debootstrap and autopkgtest; the root is made once in ROOT_DIR and copied
# for each run. Takes a few minutes; it is not one of the test tiers.
#
#   sudo scripts/chroot-build.sh ROOT_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 ROOT_DIR" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 1; }
here=$(dirname "$(realpath "$0")")
mkdir -p "$1"
top=$(realpath "$1")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ ! -x "$top/base/usr/bin/apt-get" ]; then
  rm -rf "$top/base"
  debootstrap --variant=minbase bookworm "$top/base" "$mirror"
fi
rm -rf "$top/run"
cp -a "$top/base" "$top/run"
root=$top/run
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
# No daemon of an installed package starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The source package, made from the tree as it is.
bash "$here/make-deb.sh" "$here/.." "$top/source" >/dev/null
mkdir "$root/build"
cp "$top"/source/feecalc_*.dsc "$top"/source/feecalc_*.orig.tar.* "$top"/source/feecalc_*.debian.tar.* "$root/build/"

cat >"$root/build/run.sh" <<'INSIDE'
#!/bin/bash
set -euo pipefail
export LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive
cd /build
apt-get update -q
apt-get install -y -q --no-install-recommends build-essential dpkg-dev
dsc=$(echo feecalc_*.dsc)
apt-get satisfy -y -q --no-install-recommends \
  "$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$dsc" | sed '1s/^Build-Depends://; /^[A-Z]/d' | tr -d '\n')"
id builder >/dev/null 2>&1 || useradd -m builder
chown -R builder /build
su builder -c "dpkg-source -x $dsc tree"
# From here on, no network.
unshare -n su builder -c 'cd /build/tree && DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc'
INSIDE
chmod +x "$root/build/run.sh"

# /proc, /dev and /sys for the root, in a mount namespace that ends with the run.
# shellcheck disable=SC2016  # expanded by the inner shell
unshare -m --propagation private bash -c '
  set -euo pipefail
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  chroot "$root" /build/run.sh
  allow_root=()
  [ "$(id -u)" -ne 0 ] || allow_root=(--allow-root)
  changes=$(echo "$root"/build/feecalc_*.changes)
  echo "lintian --pedantic -I -E $(basename "$changes"):"
  lintian "${allow_root[@]}" --pedantic -I -E "$changes"
  autopkgtest "$changes" -- chroot "$root"' bash "$root"
echo "OK: built in a clean Debian 12 root; packages in $root/build"
