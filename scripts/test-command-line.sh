#!/usr/bin/env bash
# Runs the program with --help, --version and options it does not know, and
# checks what it prints where, and its exit status. None of these opens the
# window, so no display is needed.
#
#   scripts/test-command-line.sh PROGRAM VERSION
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PROGRAM VERSION" >&2; exit 2; }
program=$1
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-cli.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# check ARGS STATUS STDOUT_PATTERN STDERR_PATTERN: an empty pattern means the
# stream must be empty; patterns are extended regular expressions on the whole
# text, newlines included (less any final ones).
check() {
  local args=$1 want_status=$2 want_out=$3 want_err=$4 status=0 out err
  # Nothing may wait for a window: a hang ends after 60 s and fails.
  # shellcheck disable=SC2086
  timeout 60 "$program" $args >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
  echo "--- feecalc $args: exit status $status"
  [ -z "$out" ] || sed 's/^/stdout: /' "$scratch/out"
  [ -z "$err" ] || sed 's/^/stderr: /' "$scratch/err"
  [ "$status" -eq "$want_status" ] || fail "feecalc $args: exit status $status, not $want_status"
  if [ -z "$want_out" ]; then
    [ -z "$out" ] || fail "feecalc $args: printed on standard output"
  else
    [[ $out =~ $want_out ]] || fail "feecalc $args: standard output does not match '$want_out'"
  fi
  if [ -z "$want_err" ]; then
    [ -z "$err" ] || fail "feecalc $args: printed on standard error"
  else
    [[ $err =~ $want_err ]] || fail "feecalc $args: standard error does not match '$want_err'"
  fi
}

usage='Usage: feecalc \[--help \| --version\]'$'\n''.*'$'\n''  -h, --help  .*'$'\n''  -v, --version  [^'$'\n'']*$'
check --help 0 "^$usage" ""
check -h 0 "^$usage" ""
check -help 0 "^$usage" ""
check --version 0 "^feecalc ${version//./\\.}\$" ""
check -v 0 "^feecalc ${version//./\\.}\$" ""
# One line that names the option, then the usage.
check --bogus 2 "" "^feecalc: Unknown option 'bogus'\."$'\n\n'"$usage"
check "-x --help" 2 "" "^feecalc: Unknown option 'x'\."$'\n\n'"$usage"
check --version=2 2 "" "^feecalc: Unexpected value after '--version'\."$'\n\n'"$usage"

[ $failures -eq 0 ] && echo "OK: --help, --version and unknown options"
[ $failures -eq 0 ]
