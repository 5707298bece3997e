#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each of them in parallel.
#
#   fuzz/run.sh [seconds per target] [target ...]
#
# Seconds default to 300 (FUZZ_SECONDS).  New inputs are kept in
# build-fuzz/corpus/<target>/ next to the committed seeds in
# fuzz/corpus/<target>/; a crash leaves its input in
# build-fuzz/artifacts/<target>/ and the log in build-fuzz/logs/<target>.log.
# FUZZ_JOBS (default 1) runs that many fuzzing processes per target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" fuzz
build="$here/build-fuzz"
seconds="${1:-${FUZZ_SECONDS:-300}}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(claim_store name_list provider_list report_list patient_file settings preferences dates amounts copy_names details_db csv_import fhir_import)
fi

cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "${VORANTIX_JOBS:-$(nproc)}"

mkdir -p "$build/logs"
jobs=()
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
  jobs=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS")
fi
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  max_len=4096
  [ "$t" = claim_store ] && max_len=16384
  [ "$t" = details_db ] && max_len=65536
  (
    cd "$build/artifacts/$t"
    "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      "${jobs[@]}" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t/" \
      "$build/corpus/$t" "$here/fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1
  ) &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]}: FAILED, see $build/logs/${targets[$i]}.log"
    status=1
  fi
done
for t in "${targets[@]}"; do
  # With several jobs each worker logs to fuzz-<n>.log beside its artifacts
  # (the main log repeats them); with one, the main log has the figure.
  logs=("$build/logs/$t.log")
  if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
    logs=("$build/artifacts/$t"/fuzz-*.log)
  fi
  runs=$( (cat "${logs[@]}" 2>/dev/null || true) \
    | awk '/stat::number_of_executed_units:/ {s += $2} END {print s + 0}')
  echo "fuzz_$t: $runs executions"
done
exit $status
