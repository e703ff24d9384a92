#!/usr/bin/env bash
# The README's two commands as a new user meets them, on a Debian release:
# a fresh minbase root (debootstrap), a clone of this repository's current
# commit in it, git and make installed as the README says, then `make run`
# (headless, so it writes the window's screenshot) and `make test`, as root.
# Inside, the only way out is a proxy to the package mirror this machine's
# apt uses. Prints both results, their times and the package counts; the
# root is removed at the end. Needs root, debootstrap and python3; takes as
# long as two builds and the whole suite.
#
#   sudo scripts/test-release.sh bookworm|trixie WORK_DIR [--reference]
#
# With --reference, `make reference` runs before `make test`, and the
# screenshot set it wrote for the release's library versions is copied to
# WORK_DIR/RELEASE-reference, to be committed.
set -euo pipefail

usage() { echo "usage: $0 bookworm|trixie WORK_DIR [--reference]" >&2; exit 2; }
[ $# -ge 2 ] || usage
release=$1
case $release in bookworm | trixie) ;; *) usage ;; esac
reference=0
[ "${3:-}" = --reference ] && reference=1
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, namespaces)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
here=$(dirname "$(realpath "$0")")
repo=$(git -C "$here" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
mkdir -p "$2"
work=$(realpath "$2")
case $work/ in "$repo"/*) echo "$0: WORK_DIR must be outside the repository" >&2; exit 2 ;; esac
root=$work/$release-root
log=$work/$release.log

# The mirror this machine's apt uses (one-line or deb822 sources).
mirror=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } \
  | sed -n 's|^deb \(\[[^]]*\] \)\{0,1\}\(https\{0,1\}://[^ ]*/debian\)/\{0,1\} .*|\2|p; s|^URIs: \(https\{0,1\}://[^ ]*/debian\)/\{0,1\}$|\1|p' \
  | head -n 1)
mirror=${DEBIAN_MIRROR:-${mirror:-http://deb.debian.org/debian}}
mirror_host=${mirror#http://}
mirror_host=${mirror_host%%/*}
case $mirror in http://*) ;; *) echo "$0: the mirror $mirror is not plain http, which the proxy forwards" >&2; exit 1 ;; esac

proxy_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
clean_up() {
  set +e
  [ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null
  # The mounts were made in a namespace of their own and went with it; never
  # remove a tree something is still mounted in.
  if [ -d "$root" ] && ! findmnt -rn -o TARGET | grep -q "^$root"; then
    rm -rf "$root"
  fi
  rm -f "$work/$release.up" "$work/$release.ready"
}
trap clean_up EXIT

exec > >(tee "$log") 2>&1
echo "== $release: commit $commit, mirror $mirror"
rm -rf "$root"
start=$(date +%s)
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/$release-debootstrap.log" 2>&1 \
  || { tail -n 20 "$work/$release-debootstrap.log"; exit 1; }
echo "debootstrap: $(($(date +%s) - start)) s"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $release main
deb $mirror $release-updates main
deb http://$mirror_host/debian-security $release-security main
SOURCES
cat >"$root/etc/apt/apt.conf.d/90proxy" <<'APT'
Acquire::http::Proxy "http://127.0.0.1:3142/";
Acquire::http::Pipeline-Depth "0";
APT
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
: >"$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
git clone -q --no-hardlinks "$repo" "$root/root/feecalc"
git -C "$root/root/feecalc" checkout -q --detach "$commit"

cat >"$root/root/release-run.sh" <<'INSIDE'
#!/bin/bash
set -uo pipefail
export LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive HOME=/root
reference=$1
packages() { dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
step() { # step NAME COMMAND...: runs it, says how it went, how long, and the packages before and after
  local name=$1 before t0 status
  shift
  before=$(packages)
  t0=$(date +%s)
  echo "== $name"
  "$@"
  status=$?
  results+=("$(printf '%-40s %s in %d s, packages %d -> %d' "$name" \
    "$([ $status -eq 0 ] && echo OK || echo "FAILED ($status)")" $(($(date +%s) - t0)) "$before" "$(packages)")")
  return $status
}
results=()
overall=0
step "apt-get install git make (as the README)" \
  bash -c 'apt-get update -q && apt-get install -y -q --no-install-recommends git make' || overall=1
cd /root/feecalc || exit 1
if [ $overall -eq 0 ]; then
  step "make run" make run || overall=1
  if [ "$reference" = 1 ]; then
    step "make reference" make reference || overall=1
  fi
  step "make test" make test || overall=1
fi
echo "== results"
printf '%s\n' "${results[@]}"
git status --short | head -n 20
exit $overall
INSIDE
chmod +x "$root/root/release-run.sh"

mkfifo "$work/$release.up" "$work/$release.ready"
# A network, mount and PID namespace of their own: no way out but the proxy,
# the mounts gone when the run ends, and every process it started with it.
# shellcheck disable=SC2016  # expanded by the inner shell
unshare -n -m -p -f --propagation private bash -c '
  set -euo pipefail
  root=$1 work=$2 release=$3 reference=$4
  echo up >"$work/$release.up"
  read -r _ <"$work/$release.ready"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/run"
  chroot "$root" /root/release-run.sh "$reference"' bash "$root" "$work" "$release" "$reference" &
inside=$!
read -r _ <"$work/$release.up"
python3 "$here/lib/mirror-proxy.py" "/proc/$inside/ns/net" 3142 "$work/$release.ready" "$mirror_host" \
  2>"$work/$release-proxy.log" &
proxy_pid=$!
status=0
wait "$inside" || status=$?
if [ "$reference" = 1 ] && [ $status -eq 0 ]; then
  rm -rf "$work/$release-reference"
  cp -a "$root/root/feecalc/tests/reference" "$work/$release-reference"
  echo "the references, as written in the $release root: $work/$release-reference"
fi
echo "== $release: $([ $status -eq 0 ] && echo OK || echo FAILED) in $(($(date +%s) - start)) s"
exit $status
