#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays the inputs that once found faults, and
# runs every target for SECONDS each (default 10), two at a time:
#
#   fuzz/run.sh          the short run that ./test.sh makes
#   fuzz/run.sh 600      ten minutes each (the long run)
#
# Settings: FVN_FUZZ_BUILD (build folder, build/fuzz), FVN_FUZZ_JOBS (targets
# run at once, 2), FVN_FUZZ_TARGETS (names to run, e.g. "lzhuf movie"; all
# when empty), FVN_FUZZ_SAMPLE and FVN_FUZZ_TOOL (a sample data set and the
# data tool of another build, the test build's: then only the targets are
# built here), FVN_FUZZ_BUILD_ONLY=1 (build, run nothing). The corpus grows
# in BUILD/corpus/<name> from run to run.
#
# Fails when a target finds anything: a crash, an overrun, a leak, a hang
# (one input over 10 s), undefined behaviour or a broken property. The input
# is kept as BUILD/findings/<name>-*; reproduce with BUILD/fuzz/<name>_fuzz FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-10}
BUILD=${FVN_FUZZ_BUILD:-build/fuzz}
JOBS=${FVN_FUZZ_JOBS:-2}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

echo "== configuring $BUILD (clang, libFuzzer, sanitizers, warnings are errors)"
SAMPLE=${FVN_FUZZ_SAMPLE:-}
if [ -n "$SAMPLE" ]; then
  SAMPLE=$(cd "$SAMPLE" && pwd)
  [ -f "$SAMPLE/data/fvn.pk2" ] || { echo "no sample data set in $SAMPLE" >&2; exit 1; }
  [ -x "${FVN_FUZZ_TOOL:-}" ] || { echo "FVN_FUZZ_SAMPLE needs FVN_FUZZ_TOOL, the data tool" >&2; exit 1; }
  FVN_FUZZ_TOOL=$(cd "$(dirname "$FVN_FUZZ_TOOL")" && pwd)/$(basename "$FVN_FUZZ_TOOL")
fi
# -O1 with line tables, as fuzzers are usually built: on two cores the build
# takes a quarter less processor time than at -O2, and the targets run at
# least as many inputs a second.
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DFVN_FUZZ=ON -DFVN_TESTS=OFF -DFVN_WERROR=ON \
  -DFVN_FUZZ_SAMPLE_DIR="$SAMPLE"
echo "== building the fuzz targets"
cmake --build "$BUILD" -j "${FVN_JOBS:-$(nproc 2>/dev/null || echo 2)}" ${SAMPLE:+--target fuzz_targets}
BUILD=$(cd "$BUILD" && pwd)
# FVN_FUZZ_BUILD_ONLY=1: the build alone (test.sh builds while the suite runs).
[ "${FVN_FUZZ_BUILD_ONLY:-0}" = 1 ] && exit 0
export FVN_FUZZ_TOOL=${FVN_FUZZ_TOOL:-$BUILD/fvntool} FVN_FUZZ_SAMPLE=${SAMPLE:-}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
# The targets' scratch folders; a target that dies leaves its own behind.
export TMPDIR=$BUILD/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR" "$BUILD/findings" "$BUILD/logs"

targets=()
while read -r t; do
  [ -n "$t" ] || continue
  if [ -n "${FVN_FUZZ_TARGETS:-}" ] && ! [[ " $FVN_FUZZ_TARGETS " == *" ${t%_fuzz} "* ]]; then continue; fi
  targets+=("$t")
done < "$BUILD/fuzz/targets.txt"

echo "== replaying the inputs that once found faults"
for t in "${targets[@]}"; do
  dir=fuzz/regressions/${t%_fuzz}
  [ -d "$dir" ] || continue
  mapfile -t files < <(find "$dir" -maxdepth 1 -type f | sort)
  [ "${#files[@]}" -gt 0 ] || continue
  if ! "$BUILD/fuzz/$t" -close_fd_mask=3 "${files[@]}" >"$BUILD/logs/$t.replay" 2>&1; then
    echo "FAILED: $t on $dir"
    tail -n 40 "$BUILD/logs/$t.replay"
    exit 1
  fi
  echo "   $t: ${#files[@]} inputs"
done

echo "== making the seed corpus"
fuzz/seeds.sh "$BUILD" "$BUILD/seeds"

# One target for SECONDS; its status goes to BUILD/logs/<target>.status.
fuzz_one() {
  local t=$1 name=${1%_fuzz}
  mkdir -p "$BUILD/corpus/$name"
  local status=0
  # Slow inputs are picked less often, so that one long case does not eat a short run.
  "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -entropic_scale_per_exec_time=1 -print_final_stats=1 -close_fd_mask=3 \
    -artifact_prefix="$BUILD/findings/$name-" \
    "$BUILD/corpus/$name" "$BUILD/seeds/$name" >"$BUILD/logs/$t.log" 2>&1 || status=$?
  echo "$status" >"$BUILD/logs/$t.status"
}

echo "== fuzzing ${#targets[@]} targets for ${SECONDS_EACH} s each, $JOBS at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait || true

failed=0
printf '   %-20s %12s %8s %8s %10s\n' target executions cov ft corpus
for t in "${targets[@]}"; do
  log=$BUILD/logs/$t.log
  status=$(cat "$BUILD/logs/$t.status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$done_line")
  printf '   %-20s %12s %8s %8s %10s\n' "$t" "${runs:--}" "${cov:--}" "${ft:--}" "${corp:--}"
  if [ "$status" != 0 ]; then
    failed=1
    echo "FAILED: $t (status $status); the log ends:"
    tail -n 60 "$log"
  fi
done
if [ "$failed" != 0 ]; then
  echo "== fuzzing found faults; inputs in $BUILD/findings/"
  exit 1
fi
echo "== fuzzing found nothing"
