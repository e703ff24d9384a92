#!/usr/bin/env bash
# check-doc-names.sh SOURCE_DIR DOC...
# Fails when a page names what the tree no longer has. Every `backticked`
# name and every folder/file path in DOC must be found in SOURCE_DIR:
# - a path (it holds a /) must exist; a bare file name (fees.h), some file's;
# - `make X` must be a target of the Makefile;
# - any other name (`A::b`, `f(x)` taken apart) must stand as a word in a source;
# - a name written with its file, "`Name` (`dir/file.cpp`" or "(`Name`,
#   `dir/file.cpp`", must stand in that file.
# Each miss is said with its line and name, so a rename shows here at once.
# shellcheck disable=SC2016  # the backticks are Markdown's, not the shell's
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 SOURCE_DIR DOC..." >&2; exit 2; }
root=$(realpath "$1")
shift
me=${0##*/}

# The sources names are looked for in: code, build files and scripts.
sources=()
while IFS= read -r -d '' f; do sources+=("$f"); done < <(
  find "$root" \( -name .git -o -path "$root/build*" -o -path "$root/obj-*" -o -path "$root/debian" \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
    -o -name CMakeLists.txt -o -name Makefile \) -print0)
declare -A words=()
while IFS= read -r word; do words[$word]=1; done < <(grep -ohE -- '-*[A-Za-z_][A-Za-z0-9_-]*' "${sources[@]}" | sort -u)
declare -A files=()
for f in "${sources[@]}"; do files[${f##*/}]=1; done

# Why NAME is missing, or nothing when it is there.
missing() {
  local name=$1 part
  case "$name" in
    make\ *)
      grep -qE "^${name#make }:" "$root/Makefile" || echo "no Makefile target ${name#make }"
      return ;;
    */*)
      # A * in a path is a glob that must match something.
      # shellcheck disable=SC2206
      local matches=("$root"/${name%/})
      [ -e "${matches[0]}" ] || echo "no path ${name%/}"
      return ;;
    *.h | *.cpp | *.sh | *.py | *.cmake)
      [ -n "${files[$name]:-}" ] || echo "no file named $name"
      return ;;
  esac
  # A call names its function: f(x) is f.
  name=${name%%(*}
  local reasons=()
  for part in ${name//::/ }; do
    [ -n "${words[$part]:-}" ] || reasons+=("no $part in the sources")
  done
  [ ${#reasons[@]} = 0 ] || (IFS=';' && echo "${reasons[*]}")
}

# Why NAME is not in FILE, or nothing when it is.
not_in_file() {
  local name=${1%%(*} file=$2
  [ -f "$root/$file" ] || return 0 # said by missing
  name=${name##*::}
  grep -qwF -- "$name" "$root/$file" || echo "no ${name} in $file"
}

status=0
fail() {
  echo "$me: $1" >&2
  status=1
}
for doc in "$@"; do
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    names=()
    # Names in backticks, then paths written outside them (folder/file.ext).
    while IFS= read -r name; do names+=("${name//\`/}"); done < <(grep -o '`[^`]*`' <<<"$line" || true)
    while IFS= read -r name; do names+=("$name"); done < <(
      sed 's/`[^`]*`//g' <<<"$line" | grep -oE '\b[a-z0-9_-]+/[A-Za-z0-9_./-]*\.[a-z]+\b' || true)
    for name in "${names[@]}"; do
      why=$(missing "$name")
      [ -z "$why" ] || fail "${doc#"$root"/}:$n names \`$name\`: $why"
    done
    # Names given with the file they live in.
    while IFS=$'\t' read -r name file; do
      why=$(not_in_file "$name" "$file")
      [ -z "$why" ] || fail "${doc#"$root"/}:$n names \`$name\` in \`$file\`: $why"
    done < <(grep -oE '`[^`/ ]+` \(`[^` ]+/[^` ]+\.[a-z]+`|\(`[^`/ ]+`, `[^` ]+/[^` ]+\.[a-z]+`' <<<"$line" |
      sed -E 's/^\(?`([^`]*)`,? \(?`([^`]*)`$/\1\t\2/' || true)
  done <"$doc"
done
[ "$status" != 0 ] || echo "$me: every name in $* is in the tree"
exit "$status"
