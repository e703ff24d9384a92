#!/usr/bin/env bash
# Reads the Debian package that scripts/test-deb-build.sh made in OUT_DIR,
# unpacks it into a scratch root (nothing is installed into the system) and
# starts the unpacked program offscreen to show that it runs from its
# installed place. VERSION is the upstream version the package must carry.
#
#   scripts/test-package.sh OUT_DIR [VERSION]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [VERSION]" >&2; exit 2; }
out=$(realpath "$1")
version=${2:-}

here=$(dirname "$(realpath "$0")")
# shellcheck source=lib/servers.sh
source "$here/lib/servers.sh"

fee_scratch feecalc-package
scratch=$fee_scratch_dir

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

debs=("$out"/feecalc_*_"$(dpkg --print-architecture)".deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one feecalc .deb in $out" >&2
  exit 1
fi
deb=${debs[0]}

dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"

[ "$(dpkg-deb -f "$deb" Package)" = feecalc ] || fail "package name is not feecalc"
# The upstream version and a Debian revision.
if [ -n "$version" ]; then
  [[ $(dpkg-deb -f "$deb" Version) =~ ^${version//./\.}-[0-9]+$ ]] || fail "version is not $version-N"
fi

# Versioned library entries come from dpkg-shlibdeps reading the binary;
# the font and libcups, which the program opens at the first print, are
# named by hand. Qt's Japanese texts are only recommended: without them the
# program falls back on its own for the texts it needs.
# A library may carry the 64-bit time_t suffix (libqt6core6t64 on Debian 13).
dep_entry() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | awk -v name="$1" '$1 == name || $1 == name "t64"'; }
for lib in libqt6widgets6 libqt6core6 libstdc++6 libc6; do
  dep_entry "$lib" | grep -Eq '^[^ ]+ \(>= [^)]+\)$' || fail "Depends lacks a versioned $lib (shlibdeps)"
done
# The window's Gothic face comes first, the other faces of its substitute
# list are alternatives to it.
fonts="fonts-ipafont-gothic | fonts-ipaexfont-gothic | fonts-vlgothic | fonts-takao-gothic | fonts-noto-cjk"
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -qxF "$fonts" || fail "Depends lacks '$fonts'"
[ -n "$(dep_entry libcups2)" ] || fail "Depends lacks libcups2"
# The X platform plugin is in libqt6gui6; qt6-qpa-plugins holds only others.
[ -z "$(dep_entry qt6-qpa-plugins)" ] || fail "Depends names qt6-qpa-plugins"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-translations-l10n, qt6-wayland" ] \
  || fail "Recommends is not 'qt6-translations-l10n, qt6-wayland'"
[ "$(dpkg-deb -f "$deb" Suggests)" = cups ] || fail "Suggests is not cups"

root="$scratch/root"
dpkg -x "$deb" "$root"
echo "Contents:"
(cd "$root" && find . -type f | sort)

for file in usr/share/doc/feecalc/copyright usr/share/doc/feecalc/changelog.Debian.gz \
            usr/share/man/man1/feecalc.1.gz \
            usr/share/icons/hicolor/scalable/apps/org.example.feecalc.svg \
            usr/share/icons/hicolor/48x48/apps/org.example.feecalc.png; do
  [ -f "$root/$file" ] || fail "$file missing"
done
# Machine-readable copyright, MIT (Expat) with the licence's own holder line.
copyright="$root/usr/share/doc/feecalc/copyright"
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
  holder=$(sed -n 's/^Copyright (c) //p' "$here/../LICENSE")
  grep -qx "Copyright: $holder" "$copyright" || fail "copyright does not name '$holder' as LICENSE does"
  grep -qx 'License: Expat' "$copyright" || fail "copyright does not name the Expat licence"
  # The metainfo is CC0-1.0 (its metadata_license), in a stanza of its own.
  metainfo_license=$(awk '/^Files:/ { files = $0 } /^License:/ && files ~ /metainfo\.xml/ { print $2; exit }' "$copyright")
  [ "$metainfo_license" = CC0-1.0 ] || fail "copyright gives the metainfo no CC0-1.0 stanza"
fi
# The changelog's latest entry is this version.
if [ -n "$version" ] && [ -f "$root/usr/share/doc/feecalc/changelog.Debian.gz" ]; then
  zcat "$root/usr/share/doc/feecalc/changelog.Debian.gz" | head -n 1 | grep -q "^feecalc ($version-[0-9]*) " \
    || fail "the changelog's latest entry is not version $version"
fi
if [ -f "$root/usr/share/man/man1/feecalc.1.gz" ]; then
  warnings=$(zcat "$root/usr/share/man/man1/feecalc.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
if [ -f "$root/usr/share/icons/hicolor/48x48/apps/org.example.feecalc.png" ]; then
  file "$root/usr/share/icons/hicolor/48x48/apps/org.example.feecalc.png" | grep -q 'PNG image data, 48 x 48' \
    || fail "the PNG icon is not 48x48"
fi
grep -qx 'Icon=org.example.feecalc' "$root"/usr/share/applications/*.desktop || fail "the desktop entry does not name the icon"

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

# The unpacked program must find its libraries on the system, not in a build tree.
if readelf -d "$program" | grep -E 'R(UN)?PATH'; then
  fail "installed program has a run path"
fi

[ $failures -eq 0 ] || exit 1

runtime="$scratch/xdg-runtime"
mkdir -m 700 "$runtime"
pid=
fee_start pid "$scratch/run.log" \
  env -C "$scratch" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" FEE_REPORT_FIRST_FRAME=1 "$program"
# Up: the program says its window's first frame is drawn.
# shellcheck disable=SC2317  # run by fee_wait_until
program_up() {
  grep -q 'first frame drawn in window' "$scratch/run.log"
}
# Only a hang takes 120 s.
if ! fee_wait_until --alive "$pid" 120 "the installed program to draw its window" program_up; then
  status=0
  if kill -0 "$pid" 2>/dev/null; then
    status="still busy after 120 s"
    fee_stop "$pid"
  else
    wait "$pid" || status=$?
  fi
  cat "$scratch/run.log" >&2
  echo "FAIL: the installed program did not come up (exit status $status)" >&2
  exit 1
fi
# It drew with the platform plugin and a Japanese Gothic face from the system.
maps=$(cat "/proc/$pid/maps")
grep -q '/platforms/libqoffscreen\.so' <<<"$maps" \
  || fail "the installed program did not load the offscreen platform plugin"
grep -Eqi '/fonts/.*(ipa|vlgothic|takao|notosanscjk)[^/]*$' <<<"$maps" \
  || fail "the installed program drew without a Japanese Gothic face"
[ $failures -eq 0 ] || { cat "$scratch/run.log" >&2; exit 1; }
fee_stop "$pid"
cat "$scratch/run.log"
echo "OK: $(basename "$deb") built, unpacked and started from usr/bin/feecalc"
