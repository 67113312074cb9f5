#!/usr/bin/env bash
# Counts the instructions of one timed year of an economy_bench benchmark
# under callgrind: unlike time on a shared machine, the count is the same on
# every run, so two builds compare to the instruction.
#
#   bench/count.sh                          the busy year (BM_BusyEconomyYear)
#   bench/count.sh BM_EconomyYear           another benchmark of the program
#   FVN_BENCH_BUILD=dir bench/count.sh      the build folder (build/bench)
#
# Prints the instructions of the timed year (with the untimed load of the
# saved world that starts it) and the year's snapshot; the callgrind file is
# kept for callgrind_annotate. It takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FVN_BENCH_BUILD:-build/bench}
NAME=${1:-BM_BusyEconomyYear}
PROGRAM=$BUILD/bench/economy_bench
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build the benchmarks first (bench/run.sh builds them)"; exit 1; }
OUT=$BUILD/callgrind.$NAME.out
# The program's data: the train benchmarks hold the sample set's smoke bank.
cmake --build "$BUILD" --target sample >/dev/null
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
FVN_BENCH_YEARS=1 valgrind --tool=callgrind --callgrind-out-file="$OUT" --toggle-collect='*TimeYears*' \
  "$PROGRAM" --benchmark_filter="^$NAME/" >"$LOG" 2>&1 || { cat "$LOG"; exit 1; }
if grep -q "ERROR OCCURRED" "$LOG"; then grep "ERROR OCCURRED" "$LOG"; exit 1; fi
instructions=$(grep -o 'Collected : [0-9]*' "$LOG" | awk '{print $3}')
snap=$(grep -o 'snap=[0-9a-f]*' "$LOG" | head -1)
[ -n "$instructions" ] || { cat "$LOG"; echo "callgrind counted nothing"; exit 1; }
printf '%s: %s instructions (%s); %s\n' "$NAME" "$instructions" "$OUT" "$snap"
