// One game year of the whole economy: eight companies on a generated
// 256x256 map with 24 cities and their industries, seven under computer
// chairmen and one under an idle human (bench/economy_bench.script). The
// world is made and grown through five untimed years by the runner's own
// lines, kept in memory as a saved game, and every iteration loads it and
// runs the next year in frames of 60 minutes, as the runner does.
//
// Reported: milliseconds per game year (the benchmark's time), per month
// (median and maximum), the computer pass's share of the year by phase and
// the route searches, beside the same year with the computer pass skipped
// (the baseline). Every iteration must end with the same synch snapshot,
// and with the one the test build's runner recorded in economy_bench.snap.
//
// The phases are timed by wrapping the calls between the game's modules at
// link time (see CMakeLists.txt), so the game's code is measured as it is.
// The industry purchase and the manager choice are called inside the
// company turn's own module and count in "other".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "tools/fvntool/world_script.h"
#include "world/saved_game.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Phase { EXPANSION, FIRST_LINES, TRAINS, FINANCE, TRADING, PASS, PHASES };
const char* const kPhaseNames[PHASES] = {"expansion", "first_lines", "trains", "finance", "trading", "pass"};

f64 gPhaseSeconds[PHASES];
i32 gPassDepth = 0;      // inside the computer pass
bool gSkipPass = false;  // the baseline: the pass does nothing
i64 gRouteSearches = 0;
i64 gPassRouteSearches = 0;

// Times fn as the phase while the computer pass runs.
template <typename Fn>
auto Timed(Phase phase, Fn fn) {
  if (gPassDepth == 0) return fn();
  const Clock::time_point start = Clock::now();
  struct Add {
    Phase phase;
    Clock::time_point start;
    ~Add() { gPhaseSeconds[phase] += std::chrono::duration<f64>(Clock::now() - start).count(); }
  } add{phase, start};
  return fn();
}

}  // namespace

// The wrapped calls (C++ names as the linker sees them).
extern "C" {
void __real__Z10RunAiMonthv();
i32 __real__Z15AiExpandNetworkv();
i32 __real__Z14AiPickCityPairi(i32);
void __real__Z12PlanAiTrainsv();
void __real__Z11AutoFinancei(i32);
void __real__Z16RunAiPlayerMonthi(i32);
i32 __real__Z9FindRouteiiiiP8CellPathiiiPiiiiS1_S1_iPS1_iiS1_(i32, i32, i32, i32, CellPath*, i32, i32, i32, i32*, i32,
                                                             i32, i32, i32*, i32*, i32, i32**, i32, i32, i32*);

void __wrap__Z10RunAiMonthv() {
  if (gSkipPass) return;
  const Clock::time_point start = Clock::now();
  ++gPassDepth;
  __real__Z10RunAiMonthv();
  --gPassDepth;
  gPhaseSeconds[PASS] += std::chrono::duration<f64>(Clock::now() - start).count();
}
i32 __wrap__Z15AiExpandNetworkv() { return Timed(EXPANSION, [] { return __real__Z15AiExpandNetworkv(); }); }
i32 __wrap__Z14AiPickCityPairi(i32 dryRun) {
  return Timed(FIRST_LINES, [=] { return __real__Z14AiPickCityPairi(dryRun); });
}
void __wrap__Z12PlanAiTrainsv() { Timed(TRAINS, [] { __real__Z12PlanAiTrainsv(); }); }
void __wrap__Z11AutoFinancei(i32 company) { Timed(FINANCE, [=] { __real__Z11AutoFinancei(company); }); }
void __wrap__Z16RunAiPlayerMonthi(i32 player) { Timed(TRADING, [=] { __real__Z16RunAiPlayerMonthi(player); }); }
i32 __wrap__Z9FindRouteiiiiP8CellPathiiiPiiiiS1_S1_iPS1_iiS1_(i32 a, i32 b, i32 c, i32 d, CellPath* e, i32 f, i32 g,
                                                             i32 h, i32* i, i32 j, i32 k, i32 l, i32* m, i32* n,
                                                             i32 o, i32** p, i32 q, i32 r, i32* s) {
  ++gRouteSearches;
  if (gPassDepth > 0) ++gPassRouteSearches;
  return __real__Z9FindRouteiiiiP8CellPathiiiPiiiiS1_S1_iPS1_iiS1_(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q,
                                                                   r, s);
}
}

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the benchmark's script before its "save": the untimed years.
struct World {
  std::string saved;
  u32 seed = 0;  // the game generator's, which a saved game does not keep
  std::string expectedSnap;  // recorded by the test build; empty when missing
  World() {
    static std::string home = "/tmp/fvn-bench-XXXXXX";
    if (mkdtemp(home.data())) setenv("HOME", home.c_str(), 1);
    const std::string folder = std::string(FVN_SOURCE_DIR) + "/bench/";
    std::string script = ReadText(folder + "economy_bench.script");
    script = script.substr(0, script.find("\nsave "));
    FILE* in = fmemopen(script.data(), script.size(), "r");
    FILE* out = fopen(getenv("FVN_BENCH_LOG") ? getenv("FVN_BENCH_LOG") : "/dev/null", "w");
    const int status = in && out ? RunWorldScript(in, "economy_bench.script", out) : 1;
    if (in) fclose(in);
    if (out) fclose(out);
    std::string error;
    if (status != 0 || !SaveWorldBytes("economy", false, false, &saved, &error)) {
      fprintf(stderr, "the economy's world was not made: %s\n", error.c_str());
      exit(1);
    }
    seed = GetRandomSeed();
    expectedSnap = ReadText(folder + "economy_bench.snap");
    while (!expectedSnap.empty() && (expectedSnap.back() == '\n' || expectedSnap.back() == ' '))
      expectedSnap.pop_back();
  }
};

const World& TheWorld() {
  static World world;
  return world;
}

// One iteration's year: the world loaded (untimed) and twelve months of
// frames; the months' milliseconds.
std::vector<f64> RunYear(benchmark::State& state, const World& world) {
  state.PauseTiming();
  const bool loaded =
      LoadGameStream(reinterpret_cast<const u8*>(world.saved.data()), static_cast<i32>(world.saved.size())) != 0;
  SetRandomSeed(world.seed);
  state.ResumeTiming();
  if (!loaded) {
    state.SkipWithError("the saved economy was refused");
    return {};
  }
  std::vector<f64> months;
  constexpr i32 kFramesPerMonth = 28 * 24;
  for (i32 month = 0; month < 12; ++month) {
    const Clock::time_point start = Clock::now();
    for (i32 frame = 0; frame < kFramesPerMonth; ++frame) AdvanceGameClock(60);
    months.push_back(std::chrono::duration<f64, std::milli>(Clock::now() - start).count());
  }
  return months;
}

void Report(benchmark::State& state, std::vector<f64> months, const std::string& snap, i64 iterations) {
  if (months.empty()) return;
  std::sort(months.begin(), months.end());
  state.counters["month_median_ms"] = months[months.size() / 2];
  state.counters["month_max_ms"] = months.back();
  state.counters["route_searches"] = static_cast<f64>(gRouteSearches) / static_cast<f64>(iterations);
  state.counters["route_searches_pass"] = static_cast<f64>(gPassRouteSearches) / static_cast<f64>(iterations);
  state.SetLabel("snap=" + snap);
}

void EconomyYear(benchmark::State& state, bool skipPass) {
  const World& world = TheWorld();
  gSkipPass = skipPass;
  std::fill(std::begin(gPhaseSeconds), std::end(gPhaseSeconds), 0.0);
  gRouteSearches = gPassRouteSearches = 0;
  std::string first;
  std::vector<f64> allMonths;
  f64 yearSeconds = 0;
  i64 iterations = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::vector<f64> months = RunYear(state, world);
    if (months.empty()) return;
    yearSeconds += std::chrono::duration<f64>(Clock::now() - start).count();
    allMonths.insert(allMonths.end(), months.begin(), months.end());
    ++iterations;
    state.PauseTiming();
    const std::string snap = SynchSnapshotHex();
    state.ResumeTiming();
    if (first.empty()) first = snap;
    if (snap != first) {
      state.SkipWithError(("an iteration ended otherwise: " + snap + " after " + first).c_str());
      return;
    }
    if (!skipPass && !world.expectedSnap.empty() && snap != world.expectedSnap) {
      state.SkipWithError(("the year ended otherwise than the test build's: " + snap).c_str());
      return;
    }
  }
  gSkipPass = false;
  if (!iterations) return;
  Report(state, allMonths, first, iterations);
  if (!skipPass) {
    for (i32 p = 0; p < PHASES; ++p)
      state.counters[std::string("share_") + kPhaseNames[p]] = gPhaseSeconds[p] / yearSeconds;
    f64 named = 0;
    for (i32 p = 0; p < PASS; ++p) named += gPhaseSeconds[p];
    state.counters["share_other"] = (gPhaseSeconds[PASS] - named) / yearSeconds;
  }
}

void BM_EconomyYear(benchmark::State& state) { EconomyYear(state, false); }
BENCHMARK(BM_EconomyYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: the same year with the computer pass skipped.
void BM_EconomyYearWithoutComputerPass(benchmark::State& state) { EconomyYear(state, true); }
BENCHMARK(BM_EconomyYearWithoutComputerPass)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
