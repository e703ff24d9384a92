#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a
# scratch root (nothing is installed into the system) and starts the unpacked
# program offscreen to show that it runs from its installed place.
#
#   scripts/test-package.sh BUILD_DIR [VERSION]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [VERSION]" >&2; exit 2; }
build=$(realpath "$1")
version=${2:-}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-package.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The package goes to the scratch directory, so a package made by hand in the
# build tree is neither used nor overwritten.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"

[ "$(dpkg-deb -f "$deb" Package)" = feecalc ] || fail "package name is not feecalc"
if [ -n "$version" ]; then
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
fi

# Versioned library entries come from dpkg-shlibdeps reading the binary;
# the font and the platform plugins are named by hand.
dep_entry() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | awk -v name="$1" '$1 == name'; }
for lib in libqt6widgets6 libqt6core6 libstdc++6 libc6; do
  dep_entry "$lib" | grep -Eq '^[^ ]+ \(>= [^)]+\)$' || fail "Depends lacks a versioned $lib (shlibdeps)"
done
for pkg in fonts-ipafont-gothic qt6-qpa-plugins; do
  [ -n "$(dep_entry "$pkg")" ] || fail "Depends lacks $pkg"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
echo "Contents:"
(cd "$root" && find . -type f | sort)

program="$root/usr/bin/feecalc"
[ -x "$program" ] || { echo "FAIL: usr/bin/feecalc missing or not executable" >&2; exit 1; }

desktops=("$root"/usr/share/applications/*.desktop)
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
if [ ${#desktops[@]} -eq 1 ] && [ -f "${desktops[0]}" ]; then
  desktop-file-validate "${desktops[0]}" || fail "installed desktop entry does not validate"
  exec_line=$(sed -n 's/^Exec=//p' "${desktops[0]}")
  [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not a program in usr/bin"
else
  fail "expected one desktop entry in usr/share/applications"
fi
if [ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ]; then
  # validate-tree also checks that the metainfo's launchable is the desktop entry beside it.
  appstreamcli validate-tree --no-net "$root" || fail "installed metainfo and desktop entry do not validate as a tree"
else
  fail "expected one metainfo file in usr/share/metainfo"
fi

# The unpacked program must find its libraries on the system, not in the build tree.
if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  fail "installed program still points into the build tree"
fi

[ $failures -eq 0 ] || exit 1

runtime="$scratch/xdg-runtime"
mkdir -m 700 "$runtime"
(cd "$scratch" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$program") \
  >"$scratch/run.log" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  pid=""
  cat "$scratch/run.log" >&2
  echo "FAIL: the installed program ended within 2 s (exit status $status)" >&2
  exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
cat "$scratch/run.log"
echo "OK: $(basename "$deb") built, unpacked and started from usr/bin/feecalc"
