#!/usr/bin/env bash
# Sets up, builds and starts VORANTIX.  The program keeps its data files in
# its working directory: $VORANTIX_DIR, or ~/vorantix when that is not set.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build"

datadir="${VORANTIX_DIR:-$HOME/vorantix}"
mkdir -p "$datadir"
# The help file and the read-me are looked up in the working directory.
for f in vorantix.hlp vorantix.txt; do
  [ -e "$datadir/$f" ] || cp "$here/assets/$f" "$datadir/$f"
done
cd "$datadir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting VORANTIX on a virtual X display (xvfb-run)."
  exec xvfb-run -a "$here/build/vorantix"
fi
exec "$here/build/vorantix"
