#!/usr/bin/env bash
# Runs lintian on the upload that scripts/test-deb-build.sh made in OUT_DIR
# (its .changes: the source package, the binary and debug packages and the
# build information), at the default level and pedantic with the info and
# experimental tags: any tag at all fails.
#
#   scripts/test-lintian.sh OUT_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

changes=("$(realpath "$1")"/feecalc_*.changes)
if [ ${#changes[@]} -ne 1 ] || [ ! -f "${changes[0]}" ]; then
  echo "FAIL: expected one .changes in $1" >&2
  exit 1
fi

# Tests run as root on CI; lintian would say so on every run.
allow_root=()
[ "$(id -u)" -ne 0 ] || allow_root=(--allow-root)

failures=0
for level in default pedantic; do
  options=("${allow_root[@]}")
  [ $level = default ] || options+=(--pedantic -I -E)
  echo "lintian ${options[*]} $(basename "${changes[0]}"):"
  status=0
  lintian "${options[@]}" "${changes[0]}" >"$scratch/$level.log" 2>&1 || status=$?
  sed 's/^/  /' "$scratch/$level.log"
  # lintian exits 0 on info and pedantic tags; any tag line fails here, but
  # these: an override whose use depends on the compiler (whether the
  # program's bytes happen to read as a misspelt word); and Debian 12's
  # lintian knows policy up to 4.6.2, older than the one the package follows.
  grep -E '^[EWIPX]: ' "$scratch/$level.log" \
    | grep -v '^I: feecalc: unused-override spelling-error-in-binary wTH with ' \
    | grep -v '^W: feecalc source: newer-standards-version 4\.7\.2 (current is 4\.6\.2)$' >"$scratch/$level.tags" || true
  if [ $status -ne 0 ] || [ -s "$scratch/$level.tags" ]; then
    echo "FAIL: lintian ($level) reports tags or failed (exit status $status)" >&2
    failures=$((failures + 1))
  else
    echo "  (no tags)"
  fi
done
[ $failures -eq 0 ]
