#!/usr/bin/env bash
# Formats every C++ source git knows with the project's .clang-format;
# with --check, changes nothing and fails on the first file out of style.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: clang-format not found (install clang-format)" >&2; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  clang-format --style=file --dry-run --Werror "${sources[@]}"
  echo "format: ${#sources[@]} files in style"
else
  clang-format --style=file -i "${sources[@]}"
fi
