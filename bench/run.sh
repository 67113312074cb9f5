#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs every one of them, then prints each
# figure beside its baseline from the same run, as CPU milliseconds per
# iteration and their ratio. Figures of one run compare; figures of two runs
# on a shared machine do not.
#
#   bench/run.sh                  every benchmark program
#   bench/run.sh economy route    only the programs whose names hold a word given
#   FVN_BENCH_CPU=3 bench/run.sh  pinned to one core (taskset), as figures are meant
#   FVN_JOBS=3                    build jobs; FVN_BENCH_BUILD=dir the build folder
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FVN_BENCH_BUILD:-build/bench}
JOBS=${FVN_JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "== building the benchmarks in $BUILD (Release)"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFVN_BENCH=ON -DFVN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null
# The sample data set: the train benchmarks hold its smoke bank.
cmake --build "$BUILD" -j "$JOBS" --target sample >/dev/null

PIN=()
if [ -n "${FVN_BENCH_CPU:-}" ]; then PIN=(taskset -c "$FVN_BENCH_CPU"); fi
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# name cpu_ms lines of every benchmark that ran, in $OUT/all.
: >"$OUT/all"
echo "== running (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
for source in bench/*_bench.cpp; do
  name=$(basename "$source" .cpp)
  program=$BUILD/bench/$name
  if [ $# -gt 0 ]; then
    wanted=0
    for word in "$@"; do [[ $name == *"$word"* ]] && wanted=1; done
    [ $wanted = 1 ] || continue
  fi
  echo "   $name"
  if ! "${PIN[@]}" "$program" --benchmark_counters_tabular=false >"$OUT/$name.txt" 2>"$OUT/$name.err"; then
    cat "$OUT/$name.err" "$OUT/$name.txt"
    echo "== $name failed"
    exit 1
  fi
  if grep -q "ERROR OCCURRED" "$OUT/$name.txt"; then
    grep "ERROR OCCURRED" "$OUT/$name.txt"
    echo "== $name reported an error"
    exit 1
  fi
  # Result lines: NAME REAL UNIT CPU UNIT ITERATIONS [counters]; CPU time in ms.
  awk -v program="$name" '
    $0 ~ /^[A-Za-z_][^ ]* +[0-9.]+ (ns|us|ms|s) +[0-9.]+ (ns|us|ms|s) +[0-9]+/ {
      scale = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "s" ? 1e3 : 1
      name = $1; sub(/\/iterations:[0-9]+$/, "", name)
      printf "%s %s %.6f", program, name, $4 * scale
      for (i = 7; i <= NF; ++i) printf " %s", $i
      printf "\n"
    }' "$OUT/$name.txt" >>"$OUT/all"
done

# cpu_ms of a benchmark, or a counter of it ("name@counter", SI suffixes read);
# empty when it did not run.
value() {
  awk -v want="$1" '
    { split(want, part, "@") }
    $2 == part[1] {
      if (part[2] == "") { print $3; exit }
      for (i = 4; i <= NF; ++i) {
        if (index($i, part[2] "=") != 1) continue
        v = substr($i, length(part[2]) + 2)
        s = substr(v, length(v))
        f = s == "k" ? 1e3 : s == "M" ? 1e6 : s == "G" ? 1e9 : s == "m" ? 1e-3 : s == "u" ? 1e-6 : s == "n" ? 1e-9 : 1
        print (v + 0) * f
        exit
      }
    }' "$OUT/all"
}

# figure TEXT BENCHMARK BASELINE-TEXT BASELINE: one line of the table (skipped when either did not run).
line() {
  local a b
  a=$(value "$2")
  b=$(value "$4")
  [ -n "$a" ] && [ -n "$b" ] || return 0
  awk -v t="$1" -v a="$a" -v u="$3" -v b="$b" \
    'BEGIN { printf "%-46s %11.4f   %-40s %11.4f %9.2f\n", t, a, u, b, (b > 0 ? a / b : 0) }'
}

echo
printf "%-46s %11s   %-40s %11s %9s\n" "figure" "ms" "baseline" "ms" "ratio"
line "economy year, 8 companies (about 60 trains)" BM_EconomyYear "the same year, computer pass skipped" BM_EconomyYearWithoutComputerPass
line "busy economy year, 8 companies, 200+ trains" BM_BusyEconomyYear "the same year without trains" BM_BusyEconomyYearWithoutTrains
for minutes in 1440 60; do
  for trains in 50 200 800; do
    line "train year, $trains trains, $minutes-minute steps" "BM_TrainYear/trains:$trains/minutes:$minutes" \
      "the 200-train network's year, no trains" BM_Baseline_YearWithoutTrains
  done
  line "  800 trains against 200, $minutes-minute steps" "BM_TrainYear/trains:800/minutes:$minutes" \
    "200 trains" "BM_TrainYear/trains:200/minutes:$minutes"
  line "  the same, taken in turn (medians)" "BM_TrainScaleInTurn/minutes:$minutes@ms_800" \
    "200 trains, in the same turns" "BM_TrainScaleInTurn/minutes:$minutes@ms_200"
done
for world in "synthetic 500 x 500:" "generated 500 x 500:Generated"; do
  label=${world%%:*}
  kind=${world#*:}
  copy=$([ -z "$kind" ] && echo 0 || echo 1)
  line "save, $label" "BM_Save${kind}InMemory" "memcpy of its bytes" "BM_BaselineCopyStream/$copy"
  for phase in pools checksum rest; do
    line "  save phase: $phase" "BM_Save${kind}InMemory@$phase" "memcpy of its bytes" "BM_BaselineCopyStream/$copy"
  done
  line "load, $label" "BM_Load${kind}FromMemory" "memcpy of its bytes" "BM_BaselineCopyStream/$copy"
  for phase in records create_world track_decorations rivers_roads terrain_blend cell_flags borders station_networks; do
    line "  load phase: $phase" "BM_Load${kind}FromMemory@$phase" "memcpy of its bytes" "BM_BaselineCopyStream/$copy"
  done
done
line "month end, 200 events, 8 companies, 32 terr." BM_MonthEndWith200Events "the same month end without events" \
  BM_MonthEndWithoutEvents
line "route search, build mode, 240 cells" BM_BuildDiagonal240 "plain search, same start and goal" BM_BaselineHeapDiagonal240
line "  the same, taken in turn (medians)" "BM_Diagonal240InTurn@route_ms" "plain search, in the same turns" \
  "BM_Diagonal240InTurn@plain_ms"
line "route search, build mode, corner to corner" BM_BuildCornerToCorner "plain search, same start and goal" BM_BaselineHeapCornerToCorner

# Every other program's figures beside its own baseline.
others() {
  local program=$1 baseline=$2
  awk -v p="$program" '$1 == p { print $2 }' "$OUT/all" | while read -r bench; do
    [ "$bench" = "$baseline" ] && continue
    line "$bench" "$bench" "$baseline" "$baseline"
  done
}
others city_growth_bench BM_Baseline_TouchEveryCell
others world_bench BM_Baseline_TouchEveryCell
others clock_bench BM_Baseline_StateChecksum
others image_draw_bench BM_Memcpy
others map_render_bench Memcpy/16
others terrain_rasterizer_bench Memcpy/1024
others map_tool_bench FullRepaint
others motlex_bench BM_LibjpegRgbDefault
others track_lay_bench BM_VertexCacheScanBaseline
awk '$1 == "rail_network_bench" { printf "%-46s %11.4f   (no baseline)\n", $2, $3 }' "$OUT/all"
echo "== done (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
