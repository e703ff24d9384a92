#!/usr/bin/env bash
# Formats every C++ source git knows with the project's .clang-format;
# with --check, changes nothing and fails on the first file out of style.
set -euo pipefail
cd "$(dirname "$0")/.."
# One version on every release: each clang-format formats a few constructs its own way.
clang_format=clang-format-19
command -v $clang_format >/dev/null || { echo "format.sh: $clang_format not found (make deps installs it)" >&2; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  $clang_format --style=file --dry-run --Werror "${sources[@]}"
  echo "format: ${#sources[@]} files in style"
else
  $clang_format --style=file -i "${sources[@]}"
fi
