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
# One awk program reads the tree's sources once: the check runs in every
# `make check`.
# shellcheck disable=SC2016  # the backticks are Markdown's, not the shell's
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 SOURCE_DIR DOC..." >&2; exit 2; }
root=$(realpath "$1")
shift
docs=()
for doc in "$@"; do docs+=("$(realpath "$doc")"); done

prune=(\( -name .git -o -path "$root/build*" -o -path "$root/obj-*" -o -name __pycache__ \) -prune -o)
# Every path in the tree, one a line, then the sources names are looked for
# in (code, build files, scripts), then the pages.
find "$root" "${prune[@]}" -printf '%P\n' >"${TMPDIR:-/tmp}/doc-names.$$"
trap 'rm -f "${TMPDIR:-/tmp}/doc-names.$$"' EXIT
mapfile -d '' sources < <(
  find "$root" "${prune[@]}" -path "$root/debian" -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' \
    -o -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt -o -name Makefile \) -print0)

awk -v root="$root/" -v me="${0##*/}" -v ndocs=${#docs[@]} '
function fail(why) {
  printf "%s: %s:%d names `%s`: %s\n", me, doc, FNR, name, why > "/dev/stderr"
  status = 1
}
# A glob (tests/*.cmake) as an anchored regular expression.
function glob_re(glob,    re) {
  re = glob
  gsub(/[.+?^$(){}|\[\]]/, "\\\\&", re)
  gsub(/\*/, "[^/]*", re)
  return "^" re "$"
}
function path_exists(path,    p, re) {
  if (path in paths) return 1
  if (index(path, "*") == 0) return 0
  re = glob_re(path)
  for (p in paths) if (p ~ re) return 1
  return 0
}
# The words of a source: identifiers, options such as --print-job-helper, and
# file endings such as .feeestimate.
function read_words(file, line,    w, rest) {
  rest = line
  while (match(rest, /[.][A-Za-z][A-Za-z0-9_-]*/)) {
    w = substr(rest, RSTART, RLENGTH)
    words[w] = 1
    in_file[file, w] = 1
    rest = substr(rest, RSTART + RLENGTH)
  }
  while (match(line, /-*[A-Za-z_][A-Za-z0-9_-]*/)) {
    w = substr(line, RSTART, RLENGTH)
    words[w] = 1
    in_file[file, w] = 1
    # print-job-helper: the identifier inside an option or a dashed name too.
    sub(/^-+/, "", w); words[w] = 1; in_file[file, w] = 1
    line = substr(line, RSTART + RLENGTH)
  }
}
# The function or member a name stands for: f(x) is f, A::b is A and b.
function check_name(    bare, n, parts, i, base) {
  if (name ~ /^make /) {
    if (!((substr(name, 6)) in targets)) fail("no Makefile target " substr(name, 6))
    return
  }
  if (index(name, "/")) {
    bare = name; sub(/\/$/, "", bare)
    if (!path_exists(bare)) fail("no path " bare)
    return
  }
  if (name ~ /\.(h|cpp|sh|py|cmake)$/) {
    if (!(name in basenames)) fail("no file named " name)
    return
  }
  bare = name; sub(/\(.*/, "", bare)
  n = split(bare, parts, /::| /)
  for (i = 1; i <= n; i++)
    if (parts[i] != "" && !(parts[i] in words)) fail("no " parts[i] " in the sources")
}
function check_in_file(named, file,    bare) {
  if (!(file in sources)) return  # said as a path already
  bare = named; sub(/\(.*/, "", bare); sub(/.*::/, "", bare)
  if (!((file, bare) in in_file)) { name = named; fail("it is not in " file) }
}
BEGIN {
  for (i = ARGC - ndocs; i < ARGC; i++) page[ARGV[i]] = 1
  with_file[1] = "`[^`/ ]+` [(]`[^` ]+/[^` ]+[.][a-z]+`"
  with_file[2] = "[(]`[^`/ ]+`, `[^` ]+/[^` ]+[.][a-z]+`"
}
FILENAME == ARGV[1] { paths[$0] = 1; n = split($0, parts, "/"); basenames[parts[n]] = 1; next }
FNR == 1 {
  file = index(FILENAME, root) == 1 ? substr(FILENAME, length(root) + 1) : FILENAME
  is_doc = FILENAME in page
  if (!is_doc) sources[file] = 1
  doc = file
}
!is_doc {
  if (file == "Makefile" && match($0, /^[A-Za-z0-9_.-]+:/)) targets[substr($0, 1, RLENGTH - 1)] = 1
  read_words(file, $0)
  next
}
{
  line = $0
  # Names in backticks.
  rest = line
  while (match(rest, /`[^`]+`/)) {
    name = substr(rest, RSTART + 1, RLENGTH - 2)
    check_name()
    rest = substr(rest, RSTART + RLENGTH)
  }
  # Paths written outside them (folder/file.ext).
  rest = line
  gsub(/`[^`]*`/, " ", rest)
  while (match(rest, /[a-z0-9_-]+\/[A-Za-z0-9_.\/-]*\.[a-z]+/)) {
    name = substr(rest, RSTART, RLENGTH)
    check_name()
    rest = substr(rest, RSTART + RLENGTH)
  }
  # Names given with their file: `Name` (`dir/file` or (`Name`, `dir/file`.
  for (form = 1; form <= 2; form++) {
    rest = line
    while (match(rest, with_file[form])) {
      split(substr(rest, RSTART, RLENGTH), quoted, "`")
      rest = substr(rest, RSTART + RLENGTH)
      check_in_file(quoted[2], quoted[4])
    }
  }
}
END {
  if (status) exit 1
  printf "%s: every name the pages give is in the tree\n", me
}
' "${TMPDIR:-/tmp}/doc-names.$$" "${sources[@]}" "${docs[@]}"
