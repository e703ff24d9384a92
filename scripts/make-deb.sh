#!/usr/bin/env bash
# Builds the Debian source and binary packages of the source tree SOURCE_DIR
# (the files git tracks, as they are now, committed or not: a new file is in
# once it is added; what a build or a test left in the tree never is) in
# OUT_DIR, with dpkg-buildpackage, and prints the path of the feecalc .deb.
# The .dsc, .changes, orig tarball and build log are left beside it.
#
#   scripts/make-deb.sh SOURCE_DIR OUT_DIR
# DEB_BUILD_OPTIONS passes through (default parallel=4).
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR OUT_DIR" >&2; exit 2; }
source_dir=$(realpath "$1")
out=$(realpath -m "$2")
# OUT_DIR is emptied first: never the source tree or a folder holding it.
case "$source_dir/" in
  "${out%/}/"*) echo "$0: OUT_DIR $out holds the source tree" >&2; exit 2 ;;
esac
rm -rf "$out"
mkdir -p "$out"

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
tree="$out/feecalc-$upstream"

# The tracked files; a tree that is not a git checkout (an unpacked tarball)
# gives all its files but build trees and byte code.
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
  git -C "$source_dir" ls-files -z --cached
else
  (cd "$source_dir" && find . \( -path './build*' -o -path './obj-*' -o -name __pycache__ \) -prune -o -type f -printf '%P\0')
fi | (cd "$source_dir" && while IFS= read -r -d '' f; do
  [ -f "$f" ] && printf '%s\0' "$f"
done) | LC_ALL=C sort -z >"$out/files"
# The upstream tarball holds the upstream files alone; debian/ goes on top.
grep -zv '^debian/' "$out/files" >"$out/upstream-files" || true
grep -z '^debian/' "$out/files" >"$out/debian-files" || true
tar -C "$source_dir" --null -T "$out/upstream-files" --sort=name --mtime="@$epoch" \
  --owner=0 --group=0 --numeric-owner --transform "s,^,feecalc-$upstream/," \
  -cJf "$out/feecalc_$upstream.orig.tar.xz"
tar -C "$out" -xf "$out/feecalc_$upstream.orig.tar.xz"
tar -C "$source_dir" --null -T "$out/debian-files" -cf - | tar -C "$tree" -xpf -
rm "$out/files" "$out/upstream-files" "$out/debian-files"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=4}
# Run from make (make package, make test), the build must not inherit its
# flags or job server.
unset MAKEFLAGS MFLAGS MAKELEVEL
if ! (cd "$tree" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  echo "FAIL: dpkg-buildpackage (log: $out/build.log)" >&2
  exit 1
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$out/feecalc_${version}_$arch.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }
echo "$deb"
