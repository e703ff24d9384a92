#!/usr/bin/env bash
# Builds the packages of SOURCE_DIR a second time, in a scratch tree of
# another path and without the tests, and checks that the program's package
# and its debug package are byte for byte those that scripts/test-deb-build.sh
# made in OUT_DIR. The time stamps come from debian/changelog (through
# dpkg-buildpackage), the file paths are mapped by dpkg-buildflags.
#
#   scripts/test-reproducible.sh SOURCE_DIR OUT_DIR
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR OUT_DIR" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
first=$(realpath "$2")
arch=$(dpkg --print-architecture)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

second="$scratch/a-second-tree-of-another-length"
DEB_BUILD_OPTIONS="nocheck parallel=4" bash "$here/make-deb.sh" "$1" "$second" >/dev/null

failures=0
for package in feecalc feecalc-dbgsym; do
  one=("$first/${package}_"*"_$arch.deb")
  two=("$second/${package}_"*"_$arch.deb")
  sha256sum "${one[0]}" "${two[0]}"
  cmp "${one[0]}" "${two[0]}" && continue
  # Say where they differ: the member list, then each file.
  for i in 1 2; do
    deb=${one[0]}
    [ $i = 1 ] || deb=${two[0]}
    mkdir "$scratch/x$i"
    dpkg-deb -R "$deb" "$scratch/x$i"
    dpkg -c "$deb" >"$scratch/c$i.txt"
  done
  diff "$scratch/c1.txt" "$scratch/c2.txt" >&2 || true
  diff -r "$scratch/x1" "$scratch/x2" >&2 || true
  rm -rf "$scratch/x1" "$scratch/x2"
  echo "FAIL: two builds of the same source gave different $package packages" >&2
  failures=$((failures + 1))
done
[ $failures -eq 0 ] && echo "OK: two builds gave the same packages"
[ $failures -eq 0 ]
