#!/usr/bin/env bash
# Builds the program and its package twice, in two scratch build trees of
# different paths, and checks that the two .debs are byte for byte the same.
# The time stamps come from the last commit (the package's own cpack set-up),
# so nothing here fixes them. Only the packaged targets are built.
#
#   scripts/test-reproducible.sh SOURCE_DIR BUILD_DIR
# BUILD_DIR is the configured tree whose build type and compiler are used.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$1")
build=$(realpath "$2")
jobs=$(nproc)

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_type=$(cache_value CMAKE_BUILD_TYPE)
compiler=$(cache_value CMAKE_CXX_COMPILER)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

debs=()
for tree in one second-tree; do
  dir="$scratch/$tree"
  if ! { cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER="$compiler" \
           -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
         && cmake --build "$dir" -j"$jobs" --target feecalc feecalc_package_files; } >"$scratch/$tree.log" 2>&1; then
    tail -n 40 "$scratch/$tree.log" >&2
    echo "FAIL: building the $tree tree" >&2
    exit 1
  fi
  debs+=("$("$here/make-deb.sh" "$dir" "$scratch/$tree-out")")
done

sha256sum "${debs[@]}"
if ! cmp "${debs[0]}" "${debs[1]}"; then
  # Say where they differ: the member list, then each file.
  for i in 0 1; do
    mkdir "$scratch/x$i"
    dpkg -x "${debs[$i]}" "$scratch/x$i"
    dpkg -c "${debs[$i]}" >"$scratch/c$i.txt"
  done
  diff "$scratch/c0.txt" "$scratch/c1.txt" >&2 || true
  diff -r "$scratch/x0" "$scratch/x1" >&2 || true
  echo "FAIL: two builds of the same commit gave different packages" >&2
  exit 1
fi
echo "OK: two builds gave the same package"
