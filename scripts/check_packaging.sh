#!/usr/bin/env bash
# Installs a build into a scratch folder and checks what a desktop and a
# user see of it: the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli, offline and pedantic), the manual pages (groff, no warning),
# the icons (each PNG the size its folder names), the documents, and the
# documents module (installed, found by the installed tool, and the only
# part that links qpdf, libzip and Qt PDF).
# Usage: check_packaging.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: check_packaging.sh BUILD_DIR}"
app_id=io.github.vorantix.vorantix
for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh test" >&2; exit 1; }
done

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

expected=(
  bin/vorantix bin/vorantix-tool
  share/vorantix/vorantix.hlp share/vorantix/vorantix.txt
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  share/icons/hicolor/scalable/apps/vorantix.svg
  share/man/man1/vorantix.1 share/man/man1/vorantix-tool.1
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  expected+=("share/icons/hicolor/${size}x${size}/apps/vorantix.png")
done
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

echo "desktop-file-validate $app_id.desktop"
desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop entry"
# The entry starts the program itself, not through a shell.
if grep -Eq '^Exec=.*(sh -c|;|&&)' "$share/applications/$app_id.desktop"; then
  fail "the desktop entry starts a shell command line"
fi
grep -q "^Icon=$app_id\$" "$share/applications/$app_id.desktop" || fail "desktop entry icon"

echo "appstreamcli validate --pedantic --no-net $app_id.metainfo.xml"
metainfo="$share/metainfo/$app_id.metainfo.xml"
report="$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)" || fail "metainfo: $report"
# Not even a pedantic remark (an upper-case letter in the id is one).
if grep -Eq '^[EWIP]: ' <<<"$report"; then
  fail "metainfo: $report"
fi
# One id, lower-case, in the metainfo, its launchable desktop entry, the
# file names and the name the program gives its windows for the desktop.
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
[ "$app_id" = "$(tr 'A-Z' 'a-z' <<<"$app_id")" ] || fail "$app_id has upper-case letters"
src="$(cd "$(dirname "$0")/.." && pwd)"
grep -q "setDesktopFileName(QStringLiteral(\"$app_id\"))" "$src/src/app/main.cpp" ||
  fail "the program's desktop file name is not $app_id"

for page in vorantix vorantix-tool; do
  echo "groff -man -ww $page.1"
  warnings="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -rCHECKSTYLE=3 -z "$share/man/man1/$page.1" 2>&1)"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  text="$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$share/man/man1/$page.1" 2>/dev/null)"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
    grep -q "^$section" <<<"$(sed 's/.\x08//g' <<<"$text")" || fail "$page.1 has no $section"
  done
done

# Every option the programs' --help names is in their manual page.
for pair in "vorantix:vorantix.1" "vorantix-tool:vorantix-tool.1"; do
  exe="${pair%%:*}"; page="${pair#*:}"
  opts="$("$prefix/bin/$exe" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
  for o in $opts; do
    grep -q -- "${o//-/\\\\-}" "$share/man/man1/$page" || fail "$page does not describe $o"
  done
done

# Each PNG is the size its folder names (width and height from the header).
for png in "$share"/icons/hicolor/*x*/apps/*.png; do
  want="$(basename "$(dirname "$(dirname "$png")")")"
  read -r w h < <(od -An -N8 -j16 -tu1 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "${w}x${h}" = "$want" ] || fail "$png is ${w}x${h}, not $want"
done

# The documents module: in <libdir>/vorantix, loaded by the installed tool
# from its own folder (no library path), and the programs do not link what
# it links.
module="$(find "$prefix" -name vorantix-documents.so)"
case "$module" in
  "$prefix"/lib*/vorantix/vorantix-documents.so) ;;
  *) fail "the documents module is not installed in <libdir>/vorantix: '$module'" ;;
esac
for exe in vorantix vorantix-tool; do
  needed="$(readelf -d "$prefix/bin/$exe" | grep NEEDED || true)"
  if grep -Eq 'libqpdf|libzip|libQt6Pdf' <<<"$needed"; then
    fail "$exe links a library of the documents module: $needed"
  fi
done
data="$prefix/data"
mkdir -p "$data"
if ! said="$(cd / && env -u LD_LIBRARY_PATH "$prefix/bin/vorantix-tool" --dir "$data" \
    package --year 2026 --output "$prefix/tax.zip" 2>&1)"; then
  fail "the installed vorantix-tool cannot write a tax package: $said"
elif command -v unzip >/dev/null && ! unzip -tq "$prefix/tax.zip" >/dev/null; then
  fail "the installed vorantix-tool's tax package does not pass unzip -t"
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "installed tree checked: $(cd "$prefix" && find . -type f | wc -l) files"
