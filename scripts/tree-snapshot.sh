#!/usr/bin/env bash
# tree-snapshot.sh save|compare SOURCE_DIR FILE [BUILD_DIR...]
# What the tests may not change: the source tree as git sees it, ignored files
# included (byte code, stray output). "save" writes git's view to FILE before
# the tests; "compare" fails, naming each path, when the tree differs from it
# after them. The developer's own edits from before stay out of it, and so do
# the BUILD_DIRs (folders in the tree the run builds in). A tree that
# is not a git checkout of its own (an unpacked source tarball), and a run
# that rewrites the reference screenshots, are skipped: exit 77.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 save|compare SOURCE_DIR FILE [BUILD_DIR...]" >&2; exit 2; }
mode=$1 root=$(realpath "$2") file=$3
shift 3
# git's lines for the build folders, which the view leaves out.
builds=()
for build in "$@"; do
  build=$(realpath -m --relative-to="$root" "$build")
  builds+=("!! $build/" "?? $build/")
done
me=${0##*/}

# A run that rewrites the reference screenshots does change the tree, on purpose.
if [ "${FEE_UPDATE_REFERENCE:-0}" = 1 ]; then
  echo "$me: FEE_UPDATE_REFERENCE=1 rewrites tests/reference: skipped"
  exit 77
fi
top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) || top=
if [ "$top" != "$root" ]; then
  echo "$me: $root is not a git checkout: skipped"
  exit 77
fi

# Each path that is not as committed, with its state, then the content of
# the changes to tracked files (a test that rewrites an edited file).
view() {
  if [ ${#builds[@]} -gt 0 ]; then
    git -C "$root" status --porcelain=v1 --ignored | { grep -vxF "${builds[@]/#/-e}" || true; }
  else
    git -C "$root" status --porcelain=v1 --ignored
  fi
  echo "changes to tracked files: $(git -C "$root" diff --no-ext-diff --binary HEAD | sha256sum | cut -d' ' -f1)"
}

case "$mode" in
  save)
    view >"$file"
    echo "$me: $(grep -c '' "$file") lines of git's view of $root saved" ;;
  compare)
    [ -f "$file" ] || { echo "$me: no $file: run save before the tests" >&2; exit 1; }
    if ! diff_out=$(diff "$file" <(view)); then
      echo "$me: the tests changed the source tree $root (< before, > after; an edit made meanwhile shows too):" >&2
      echo "$diff_out" >&2
      exit 1
    fi
    echo "$me: $root is as it was before the tests" ;;
  *)
    echo "usage: $0 save|compare SOURCE_DIR FILE [BUILD_DIR...]" >&2
    exit 2 ;;
esac
