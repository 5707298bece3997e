#!/usr/bin/env bash
# Configures and builds into the given folder (default: build).
# VORANTIX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
shift || true
cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "${VORANTIX_JOBS:-$(nproc)}"
