#!/usr/bin/env bash
# Sets up, builds and starts VORANTIX.  The program keeps its data files in
# $VORANTIX_DIR, or ~/vorantix when that is not set (made, owner-only, when
# missing).  Only the program is built, in build-run/, so the first start
# does not wait for the tests.  Arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# A window needs a display; without one the program would start unseen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start VORANTIX from a desktop session." >&2
  exit 1
fi

"$here/scripts/setup.sh" run
build="$here/build-run"
cmake -S "$here" -B "$build" -G Ninja -DVORANTIX_BUILD_TESTS=OFF -DVORANTIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vorantix --parallel "${VORANTIX_JOBS:-$(nproc)}"

exec "$build/vorantix" --dir "${VORANTIX_DIR:-$HOME/vorantix}" "$@"
