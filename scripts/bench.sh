#!/usr/bin/env bash
# Sets up, builds the benchmark program in Release mode into build-bench/ and
# runs it.  Arguments go to the program, e.g. --json bench.json.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" bench
"$here/scripts/build.sh" "$here/build-bench" -DCMAKE_BUILD_TYPE=Release \
  -DVORANTIX_BUILD_TESTS=OFF -DVORANTIX_BUILD_BENCH=ON
exec "$here/build-bench/bench/vorantix-bench" "$@"
