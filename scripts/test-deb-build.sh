#!/usr/bin/env bash
# Builds the source and binary packages with dpkg-buildpackage into OUT_DIR
# (which the other package tests then read) and checks that the build went
# through debian/rules and CMake alone: no package manager, no sudo, no
# network (the build runs in a network namespace of its own where the system
# allows one), the offscreen tests run, and a program in the package. Then
# shows that the developer's top-level Makefile, were debhelper ever to pick
# it, stops the build instead of installing anything.
#
#   scripts/test-deb-build.sh SOURCE_DIR OUT_DIR
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR OUT_DIR" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$1")
out=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-deb-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Stand-ins that record any call of what a package build must never run.
mkdir "$scratch/bin"
for tool in apt-get apt aptitude sudo curl wget; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
isolate=()
if unshare -n true 2>/dev/null; then
  isolate=(unshare -n)
  echo "building without network (unshare -n)"
elif unshare -rn true 2>/dev/null; then
  # Not root: a user namespace of its own to hold the network namespace.
  isolate=(unshare -rn)
  echo "building without network (unshare -rn)"
else
  echo "no network namespace here: building with the network present"
fi

deb=$(PATH="$scratch/bin:$PATH" "${isolate[@]}" bash "$here/make-deb.sh" "$source_dir" "$out")
log=$(dirname "$deb")/build.log
tail -n 12 "$log"

[ ! -e "$scratch/called" ] || fail "the build ran: $(cat "$scratch/called")"
grep -q -- '-O--buildsystem=cmake' "$log" || fail "dh did not use the cmake build system"
grep -q 'cd obj-[^ ]* && make' "$log" \
  || fail "dh_auto_build did not build in CMake's build tree"
grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log" || fail "the offscreen tests did not run and pass"
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/feecalc$' <<<"$contents" || fail "no usr/bin/feecalc in $(basename "$deb")"

# debhelper's makefile build system on the same tree, as a plain "dh $@"
# would choose it: the top-level Makefile refuses, and nothing is installed.
tree=$(find "$(dirname "$deb")" -mindepth 1 -maxdepth 1 -type d -name 'feecalc-*')
status=0
(cd "$tree" && PATH="$scratch/bin:$PATH" DEB_RULES_REQUIRES_ROOT=no \
   dh_auto_build --buildsystem=makefile) >"$scratch/makefile.log" 2>&1 || status=$?
cat "$scratch/makefile.log"
[ $status -ne 0 ] || fail "the top-level Makefile ran under a package build"
grep -q 'not for package builds' "$scratch/makefile.log" || fail "the top-level Makefile did not say why it stops"
[ ! -e "$scratch/called" ] || fail "the top-level Makefile ran: $(cat "$scratch/called")"

[ $failures -eq 0 ] && echo "OK: $(basename "$deb") built by dpkg-buildpackage through CMake alone"
[ $failures -eq 0 ]
