#!/usr/bin/env bash
# Makes the Debian package of a configured and built tree in OUT_DIR (never in
# the build tree, so that a package made by hand is neither used nor
# overwritten) and prints the path of the one .deb made.
#
#   scripts/make-deb.sh BUILD_DIR OUT_DIR
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  find "$out" -name PreinstallOutput.log -exec tail -n 40 {} + >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one .deb, got: ${debs[*]}" >&2
  exit 1
fi
echo "${debs[0]}"
