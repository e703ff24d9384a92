#!/usr/bin/env bash
# Runs the package's autopkgtests (debian/tests/control) the way autopkgtest
# does, from the source tree, on the program of the package that
# scripts/test-deb-build.sh made in OUT_DIR, unpacked into a scratch root
# rather than installed. As under autopkgtest, a test fails on a non-zero
# exit status or on anything written to standard error.
#
#   scripts/test-autopkgtests.sh OUT_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
out=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-autopkgtests.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

debs=("$out"/feecalc_*_"$(dpkg --print-architecture)".deb)
trees=("$out"/feecalc-*/debian/tests/control)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ] || [ ! -f "${trees[0]}" ]; then
  echo "FAIL: expected one feecalc .deb and its source tree in $out" >&2
  exit 1
fi
dpkg -x "${debs[0]}" "$scratch/root"
tree=$(dirname "$(dirname "$(dirname "${trees[0]}")")")
export FEECALC_PROGRAM="$scratch/root/usr/bin/feecalc"
FEECALC_VERSION=$(dpkg-deb -f "${debs[0]}" Version)
export FEECALC_VERSION

tests=$(sed -n 's/^Tests: *//p' "$tree/debian/tests/control" | tr -s ', ' '\n' | sed '/^$/d')
[ -n "$tests" ] || { echo "FAIL: no tests in debian/tests/control" >&2; exit 1; }
failures=0
for name in $tests; do
  status=0
  (cd "$tree" && "debian/tests/$name") >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
  echo "--- $name: exit status $status"
  cat "$scratch/$name.out"
  if [ $status -ne 0 ] || [ -s "$scratch/$name.err" ]; then
    sed 's/^/stderr: /' "$scratch/$name.err"
    echo "FAIL: autopkgtest $name" >&2
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "OK: autopkgtests $(echo "$tests" | tr '\n' ' ')on the unpacked package"
[ $failures -eq 0 ]
