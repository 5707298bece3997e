#!/usr/bin/env bash
# Sets up, builds and runs every test: first the plain build (warnings as
# errors), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/.  Any sanitizer report fails the
# run.  VORANTIX_SKIP_ASAN=1 runs the plain build only;
# VORANTIX_JOBS limits the parallel build and test jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" test

# Every source file is formatted as .clang-format says.
(cd "$here" && find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
   xargs -0 clang-format --dry-run -Werror)

"$here/scripts/build.sh" "$here/build" -DVORANTIX_WERROR=ON
(cd "$here/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${VORANTIX_JOBS:-$(nproc)}")

if [ "${VORANTIX_SKIP_ASAN:-0}" = 1 ]; then
  exit 0
fi
"$here/scripts/build.sh" "$here/build-asan" -DVORANTIX_WERROR=ON -DVORANTIX_SANITIZE=ON \
  -DVORANTIX_BUILD_BENCH=OFF
# Leaks are reported too; the suppressions name only libraries outside the
# project (see the file for why each is there).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/tests/reliability/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$here/build-asan"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${VORANTIX_JOBS:-$(nproc)}"
