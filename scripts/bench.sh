#!/usr/bin/env bash
# Runs every benchmark program of a build in turn: bash scripts/bench.sh BUILD_DIR
# The print benchmark runs under a private CUPS server of its own.
set -euo pipefail

here=$(dirname "$0")
build=${1:?usage: bench.sh BUILD_DIR}
found=0
for program in "$build"/bench/bench_*; do
  [[ -f $program && -x $program ]] || continue
  found=1
  echo "== $(basename "$program")"
  case "$(basename "$program")" in
    bench_print*) bash "$here/with-private-cups.sh" "$program" ;;
    *) "$program" ;;
  esac
done
if [ "$found" -eq 0 ]; then
  echo "bench.sh: no benchmark programs in $build/bench" >&2
  exit 1
fi
