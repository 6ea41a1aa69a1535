#!/bin/bash
# Builds the fuzz targets natively into build-fuzz/ and runs each for its
# time box, one at a time at low priority; prints per target the runs, the
# seconds and the findings. The seed corpus in tests/fuzz/corpus/<target>/
# is replayed first; what a run adds goes to build-fuzz/corpus/<target>/,
# findings to build-fuzz/findings/<target>/.
#
# Usage: tests/fuzz/run.sh [TARGET...]   (all targets when none is named)
# Environment: FUZZ_SECONDS (per target, default 60), FUZZ_BUILD
# (default build-fuzz), JOBS (build jobs, default 1).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
TARGETS=(descriptor_block signature_trailer cloud_answer cloud_base64 proxy_text cabinet_names)
[ $# -gt 0 ] && TARGETS=("$@")

CC=clang CXX=clang++ cmake -S "$HERE" -B "$BUILD" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"${JOBS:-1}" --target "${TARGETS[@]}" >/dev/null

summary=()
status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  log="$BUILD/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  start=$(date +%s)
  # -fork keeps going after a finding, so one fault does not end the box.
  rc=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    nice -n 10 "$BUILD/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2048 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" "$HERE/corpus/$target" >"$log" 2>&1 || rc=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(grep -o 'execs: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  [ -z "$runs" ] && runs=$(grep -o '#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
  found=$(find "$findings" -type f | wc -l)
  summary+=("$(printf '%-18s runs %10s  seconds %5s  findings %s' "$target" "${runs:-?}" "$elapsed" "$found")")
  if [ "$found" -gt 0 ] || [ "$rc" -ne 0 ]; then status=1; fi
done

echo
printf '%s\n' "${summary[@]}"
[ "$status" -eq 0 ] || echo "fuzz: findings or failures; see $BUILD/findings/ and $BUILD/logs/"
exit "$status"
