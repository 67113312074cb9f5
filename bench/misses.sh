#!/usr/bin/env bash
# Counts the instructions and the data-cache misses of one benchmark under
# cachegrind, with a simulated second level of 2 MB: on a shared machine a
# crowded map's memory traffic shows in these counts, which are the same on
# every run, where timings of one build differ by a third.
#
#   bench/misses.sh                                          800 trains, 60-minute frames
#   bench/misses.sh train_network_bench 'TrainYear/trains:200/minutes:60'
#   FVN_BENCH_BUILD=dir bench/misses.sh ...                  the build folder (build/bench)
#   FVN_SECOND_LEVEL=size,ways,line                          another second level (2097152,16,64)
#
# Prints the counts of the whole program (its untimed set-up included: compare
# one benchmark between two builds, not two benchmarks) and the benchmark's
# label; the cachegrind file is kept for cg_annotate. It takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FVN_BENCH_BUILD:-build/bench}
NAME=${1:-train_network_bench}
FILTER=${2:-TrainYear/trains:800/minutes:60}
LEVEL=${FVN_SECOND_LEVEL:-2097152,16,64}
PROGRAM=$BUILD/bench/$NAME
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build the benchmarks first (bench/run.sh builds them)"; exit 1; }
OUT=$BUILD/cachegrind.$NAME.out
cmake --build "$BUILD" --target sample >/dev/null
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
# valgrind warns that it takes the third level for its last one; --LL replaces it all the same.
valgrind --tool=cachegrind --cache-sim=yes --LL="$LEVEL" --cachegrind-out-file="$OUT" \
  "$PROGRAM" --benchmark_filter="$FILTER" >"$LOG" 2>&1 || { cat "$LOG"; exit 1; }
if grep -q "ERROR OCCURRED" "$LOG"; then grep "ERROR OCCURRED" "$LOG"; exit 1; fi
grep -q "^BM_" "$LOG" || { cat "$LOG"; echo "no benchmark matched $FILTER"; exit 1; }
count() { grep "$1" "$LOG" | head -1 | sed 's/.*: *\([0-9,]*\).*/\1/'; }
echo "$NAME $FILTER ($OUT)"
echo "  instructions:          $(count 'I   refs')"
echo "  first-level misses:    $(count 'D1  misses')"
echo "  second-level misses:   $(count 'LLd misses') (of $LEVEL)"
grep -o '\(state\|snap\)=[0-9a-f]*' "$LOG" | head -1 | sed 's/^/  /'
