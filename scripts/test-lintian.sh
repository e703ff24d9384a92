#!/usr/bin/env bash
# Builds the Debian package and runs lintian on it, at the default level and
# pedantic with the info tags: any tag at all fails.
#
#   scripts/test-lintian.sh BUILD_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

deb=$("$here/make-deb.sh" "$1" "$scratch/out")

# Tests run as root on CI; lintian would say so on every run.
allow_root=()
[ "$(id -u)" -ne 0 ] || allow_root=(--allow-root)

failures=0
for level in default pedantic; do
  options=("${allow_root[@]}")
  [ $level = default ] || options+=(--pedantic --display-info)
  echo "lintian ${options[*]} $(basename "$deb"):"
  status=0
  lintian "${options[@]}" "$deb" >"$scratch/$level.log" 2>&1 || status=$?
  sed 's/^/  /' "$scratch/$level.log"
  # lintian exits 0 on info and pedantic tags; any tag line fails here, but
  # one: the package overrides hardening-no-fortify-functions, and whether a
  # fortified call is among the program's calls (leaving the override
  # unused) depends on the code of the day.
  grep -E '^[EWIPX]: ' "$scratch/$level.log" \
    | grep -v '^I: feecalc: unused-override hardening-no-fortify-functions ' >"$scratch/$level.tags" || true
  if [ $status -ne 0 ] || [ -s "$scratch/$level.tags" ]; then
    echo "FAIL: lintian ($level) reports tags or failed (exit status $status)" >&2
    failures=$((failures + 1))
  else
    echo "  (no tags)"
  fi
done
[ $failures -eq 0 ]
