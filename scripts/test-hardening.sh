#!/usr/bin/env bash
# Checks Debian's hardening in the packaged program: hardening-check on the
# binary from the .deb (PIE, stack protector, read-only relocations,
# immediate binding), and the unstripped build of the same program for what
# the stripped one cannot show: that every compile unit of this project was
# built with the stack protector, and that glibc's fortified wrappers are in.
#
#   scripts/test-hardening.sh BUILD_DIR BUILT_PROGRAM SOURCE_DIR...
# The SOURCE_DIRs (app, window, ...) hold the compile units of this project
# that the program links; the build names them.
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR BUILT_PROGRAM SOURCE_DIR..." >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
build=$1
built=$(realpath "$2")
shift 2
ours="^[.]/($(IFS='|'; echo "$*"))/"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-hardening.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

deb=$("$here/make-deb.sh" "$build" "$scratch/out")
dpkg -x "$deb" "$scratch/root"
packaged="$scratch/root/usr/bin/feecalc"

# Its exit status also counts stack clash and control flow protection, which
# are not among Debian 12's flags, and fortify, which it cannot see when no
# call had a size known at compile time (only memcpy and the like); so the
# four lines that matter are read, and fortification is checked below on the
# unstripped program.
hardening-check "$packaged" >"$scratch/check.log" 2>&1 || true
cat "$scratch/check.log"
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$line" "$scratch/check.log" || fail "packaged program: not '$line'"
done

# The compiler records its switches per compile unit (DW_AT_producer).
readelf --debug-dump=info "$built" 2>/dev/null | awk -v ours="$ours" '
  /DW_TAG_compile_unit/ { producer = ""; want = 1; next }
  want && /DW_AT_producer/ { producer = $0; next }
  want && /DW_AT_name/ {
    want = 0
    if ($NF ~ ours) {
      units++
      if (producer !~ /-fstack-protector-strong/) { print "no stack protector: " $NF; bad++ }
    }
  }
  END { print units + 0 " compile units of this project"; exit (units == 0 || bad > 0) }' \
  || fail "compile units of the program without -fstack-protector-strong (or none found)"

# With _FORTIFY_SOURCE the string functions go through glibc's fortified
# inline wrappers, whose header then appears among the program's sources.
readelf --debug-dump=rawline "$built" >"$scratch/lines.txt" 2>/dev/null || true
grep -q '_fortified\.h' "$scratch/lines.txt" \
  || fail "no fortified wrappers of glibc in the program (_FORTIFY_SOURCE not in effect)"

[ $failures -eq 0 ] && echo "OK: hardened"
[ $failures -eq 0 ]
