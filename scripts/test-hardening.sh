#!/usr/bin/env bash
# Checks Debian's hardening in the package that scripts/test-deb-build.sh made
# in OUT_DIR: hardening-check on the packaged program (PIE, stack protector,
# read-only relocations, immediate binding); its debug file, from the debug
# package, for what the stripped program cannot show: that every compile
# unit of this project was built with the stack protector, and that glibc's
# fortified wrappers are in; and the build log, for each hardening flag
# given once, as dpkg-buildflags gives it, and not again by the project.
#
#   scripts/test-hardening.sh OUT_DIR SOURCE_DIR...
# The SOURCE_DIRs (app, window, ...) hold the compile units of this project
# that the program links; the build names them.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 OUT_DIR SOURCE_DIR..." >&2; exit 2; }
out=$(realpath "$1")
shift
ours="^[.]/($(IFS='|'; echo "$*"))/"
arch=$(dpkg --print-architecture)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-hardening.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for package in feecalc feecalc-dbgsym; do
  debs=("$out/${package}_"*"_$arch.deb")
  [ -f "${debs[0]}" ] || { echo "FAIL: no $package .deb in $out" >&2; exit 1; }
  dpkg -x "${debs[0]}" "$scratch/root"
done
packaged="$scratch/root/usr/bin/feecalc"
debug=$(find "$scratch/root/usr/lib/debug" -name '*.debug' -type f)
if [ "$(wc -l <<<"$debug")" -ne 1 ] || [ ! -f "$debug" ]; then
  echo "FAIL: expected one debug file, got: $debug" >&2
  exit 1
fi

# Its exit status also counts stack clash and control flow protection, which
# are not among Debian 12's flags, and fortify, which it cannot see when no
# call had a size known at compile time (only memcpy and the like); so the
# four lines that matter are read, and fortification is checked below on the
# debug file.
hardening-check "$packaged" >"$scratch/check.log" 2>&1 || true
cat "$scratch/check.log"
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$line" "$scratch/check.log" || fail "packaged program: not '$line'"
done

# The compiler records its switches per compile unit (DW_AT_producer): the
# stack protector once, not also from the project's own flags.
readelf --debug-dump=info "$debug" 2>/dev/null | awk -v ours="$ours" '
  /DW_TAG_compile_unit/ { producer = ""; want = 1; next }
  want && /DW_AT_producer/ { producer = $0; next }
  want && /DW_AT_name/ {
    want = 0
    if ($NF ~ ours) {
      units++
      if (gsub(/-fstack-protector-strong/, "", producer) != 1) { print "stack protector not once: " $NF; bad++ }
    }
  }
  END { print units + 0 " compile units of this project"; exit (units == 0 || bad > 0) }' \
  || fail "compile units of the program without -fstack-protector-strong once (or none found)"

# With _FORTIFY_SOURCE the string functions go through glibc's fortified
# inline wrappers, whose header then appears among the program's sources.
readelf --debug-dump=rawline "$debug" >"$scratch/lines.txt" 2>/dev/null || true
grep -q '_fortified\.h' "$scratch/lines.txt" \
  || fail "no fortified wrappers of glibc in the program (_FORTIFY_SOURCE not in effect)"

# The program's link line and its main.cpp compile line, as make ran them.
link=$(grep -E ' -o feecalc( |$)' "$out/build.log" | grep -F mocs_compilation | head -n 1)
compile=$(grep -E ' -c [^ ]*/app/main\.cpp$' "$out/build.log" | head -n 1)
[ -n "$link" ] || fail "no link line of feecalc in the build log"
[ -n "$compile" ] || fail "no compile line of app/main.cpp in the build log"
once() {
  local what=$1 flag=$2 line=$3 count
  count=$(grep -oF -- "$flag" <<<"$line" | wc -l)
  [ "$count" -eq 1 ] || fail "$what has $flag $count times"
}
for flag in -z,relro -z,now; do once "the link line" "$flag" "$link"; done
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE= -Werror=format-security -ffile-prefix-map=; do
  once "the compile line" "$flag" "$compile"
done

[ $failures -eq 0 ] && echo "OK: hardened"
[ $failures -eq 0 ]
