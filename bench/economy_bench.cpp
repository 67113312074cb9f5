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
// The busy economy: the same world after its five years, where every
// company buys copies of its trains (engine and stops) until more than 200
// run, grown through one more untimed year; its year is timed beside the
// same year with every train sold first (the baseline). Every iteration of
// each must end with the same snapshot, the busy year with the one recorded
// in economy_bench_busy.snap.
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
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "tools/fvntool/world_script.h"
#include "world/saved_game.h"
#include "world/world_pools.h"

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

// A snapshot recorded beside the benchmark; empty when the file is missing.
std::string ReadSnap(const char* name) {
  std::string snap = ReadText(std::string(FVN_SOURCE_DIR) + "/bench/" + name);
  while (!snap.empty() && (snap.back() == '\n' || snap.back() == ' ')) snap.pop_back();
  return snap;
}

// Runs script lines on the current world; a failed line ends the benchmark.
void RunLines(std::string lines, const char* source) {
  FILE* in = fmemopen(lines.data(), lines.size(), "r");
  FILE* out = fopen(getenv("FVN_BENCH_LOG") ? getenv("FVN_BENCH_LOG") : "/dev/null", "a");
  const int status = in && out ? RunWorldScript(in, source, out) : 1;
  if (in) fclose(in);
  if (out) fclose(out);
  if (status == 0) return;
  fprintf(stderr, "the lines of %s failed\n", source);
  exit(1);
}

i32 CountTrains() {
  i32 trains = 0;
  for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id)) ++trains;
  return trains;
}

// A world to time: a saved game in memory and the game generator's seed,
// which a saved game does not keep.
struct World {
  std::string saved;
  u32 seed = 0;
  std::string expectedSnap;  // the year's recorded snapshot; empty when missing
  i32 trains = 0;
  void Keep(const char* name) {
    std::string error;
    if (!SaveWorldBytes(name, false, false, &saved, &error)) {
      fprintf(stderr, "the economy's world was not saved: %s\n", error.c_str());
      exit(1);
    }
    seed = GetRandomSeed();
    trains = CountTrains();
  }
};

// The lines of the benchmark's script before its "save": the untimed years.
const World& TheWorld() {
  static World world = [] {
    World w;
    static std::string home = "/tmp/fvn-bench-XXXXXX";
    if (mkdtemp(home.data())) setenv("HOME", home.c_str(), 1);
    const std::string folder = std::string(FVN_SOURCE_DIR) + "/bench/";
    std::string script = ReadText(folder + "economy_bench.script");
    script = script.substr(0, script.find("\nsave "));
    RunLines(script, "economy_bench.script");
    w.Keep("economy");
    w.expectedSnap = ReadSnap("economy_bench.snap");
    return w;
  }();
  return world;
}

constexpr i32 kBusyTrains = 200;

// The busy economy: copies of every train bought, round after round, until
// the count passes kBusyTrains with a margin for trains lost during the
// untimed year that follows.
const World& TheBusyWorld() {
  static World world = [] {
    const World& base = TheWorld();
    const std::string path = std::string(getenv("HOME")) + "/economy.gm2";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(base.saved.data(), 1, base.saved.size(), file) != base.saved.size() || fclose(file) != 0) {
      fprintf(stderr, "the economy's world was not written to %s\n", path.c_str());
      exit(1);
    }
    RunLines("load " + path + "\n", "the busy economy's load");
    SetRandomSeed(base.seed);
    gGameStarted = 1;  // as loading a saved game from the screens leaves it: commands may run
    std::vector<std::string> copies;
    for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id)) {
      const Train* train = GetTrain(id);
      char line[128];
      snprintf(line, sizeof line, "CMD_BUY_TRAIN company=%d reserved=0 model=%d copyFrom=%d\n", train->company,
               GetTrainEngineModel(train), id);
      copies.push_back(line);
    }
    std::string lines;
    for (size_t k = 0; !copies.empty() && static_cast<i32>(copies.size() + k) < kBusyTrains * 6 / 5; ++k)
      lines += copies[k % copies.size()];
    // The new trains are sent onto the track, as their owners would.
    RunLines(lines, "the busy economy's purchases");
    lines.clear();
    for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id))
      if (!GetTrain(id)->onMap && !GetTrain(id)->placeRequested)
        lines += "CMD_REPLAN_TRAIN train=" + std::to_string(id) + "\n";
    RunLines(lines + "years 1\n", "the busy economy's untimed year");
    World w;
    w.Keep("busy");
    w.expectedSnap = ReadSnap("economy_bench_busy.snap");
    return w;
  }();
  return world;
}

// One iteration's year: the world loaded (untimed), its trains sold first
// when asked, and twelve months of frames; the months' milliseconds.
std::vector<f64> RunYear(benchmark::State& state, const World& world, bool sellTrains = false) {
  state.PauseTiming();
  const bool loaded =
      LoadGameStream(reinterpret_cast<const u8*>(world.saved.data()), static_cast<i32>(world.saved.size())) != 0;
  SetRandomSeed(world.seed);
  while (sellTrains && GetNextTrainId(0)) DeleteTrain(GetNextTrainId(0));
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

// Times the world's year in every iteration; every iteration must end with
// the same snapshot, and with the expected one when given. The months'
// milliseconds and the seconds of the years, or nothing after an error.
struct Years {
  std::vector<f64> months;
  f64 seconds = 0;
  std::string snap;
};
bool TimeYears(benchmark::State& state, const World& world, bool sellTrains, const std::string& expected,
               Years* years) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::vector<f64> months = RunYear(state, world, sellTrains);
    if (months.empty()) return false;
    years->seconds += std::chrono::duration<f64>(Clock::now() - start).count();
    years->months.insert(years->months.end(), months.begin(), months.end());
    state.PauseTiming();
    const std::string snap = SynchSnapshotHex();
    state.ResumeTiming();
    if (years->snap.empty()) years->snap = snap;
    if (snap != years->snap) {
      state.SkipWithError(("an iteration ended otherwise: " + snap + " after " + years->snap).c_str());
      return false;
    }
    if (!expected.empty() && snap != expected) {
      state.SkipWithError(("the year ended otherwise than recorded: " + snap).c_str());
      return false;
    }
  }
  return state.iterations() > 0;
}

void EconomyYear(benchmark::State& state, bool skipPass) {
  const World& world = TheWorld();
  gSkipPass = skipPass;
  std::fill(std::begin(gPhaseSeconds), std::end(gPhaseSeconds), 0.0);
  gRouteSearches = gPassRouteSearches = 0;
  Years years;
  const bool timed = TimeYears(state, world, false, skipPass ? "" : world.expectedSnap, &years);
  gSkipPass = false;
  if (!timed) return;
  Report(state, years.months, years.snap, state.iterations());
  if (!skipPass) {
    for (i32 p = 0; p < PHASES; ++p)
      state.counters[std::string("share_") + kPhaseNames[p]] = gPhaseSeconds[p] / years.seconds;
    f64 named = 0;
    for (i32 p = 0; p < PASS; ++p) named += gPhaseSeconds[p];
    state.counters["share_other"] = (gPhaseSeconds[PASS] - named) / years.seconds;
  }
}

// Years timed per benchmark: 5, or FVN_BENCH_YEARS (1 to 100), e.g. 1 under
// bench/count.sh, where every year costs a minute.
i32 TimedYears() {
  const char* text = getenv("FVN_BENCH_YEARS");
  const i32 years = text ? atoi(text) : 5;
  return years >= 1 && years <= 100 ? years : 5;
}

void BM_EconomyYear(benchmark::State& state) { EconomyYear(state, false); }
BENCHMARK(BM_EconomyYear)->Unit(benchmark::kMillisecond)->Iterations(TimedYears());

// The baseline: the same year with the computer pass skipped.
void BM_EconomyYearWithoutComputerPass(benchmark::State& state) { EconomyYear(state, true); }
BENCHMARK(BM_EconomyYearWithoutComputerPass)->Unit(benchmark::kMillisecond)->Iterations(TimedYears());

// The busy economy's year, or the same year with every train sold first (the baseline).
void BusyYear(benchmark::State& state, bool withoutTrains) {
  const World& world = TheBusyWorld();
  if (world.trains < kBusyTrains) {
    state.SkipWithError(("the busy economy has only " + std::to_string(world.trains) + " trains").c_str());
    return;
  }
  Years years;
  if (!TimeYears(state, world, withoutTrains, withoutTrains ? "" : world.expectedSnap, &years)) return;
  std::sort(years.months.begin(), years.months.end());
  state.counters["trains"] = withoutTrains ? 0 : world.trains;
  state.counters["month_max_ms"] = years.months.back();
  state.SetLabel("snap=" + years.snap);
}
void BM_BusyEconomyYear(benchmark::State& state) { BusyYear(state, false); }
BENCHMARK(BM_BusyEconomyYear)->Unit(benchmark::kMillisecond)->Iterations(TimedYears());
void BM_BusyEconomyYearWithoutTrains(benchmark::State& state) { BusyYear(state, true); }
BENCHMARK(BM_BusyEconomyYearWithoutTrains)->Unit(benchmark::kMillisecond)->Iterations(TimedYears());

}  // namespace
