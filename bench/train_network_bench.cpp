// Trains of 8 companies for one game year, headless: the generated network
// of the simulation tests (lines of 20 to 60 cells, every third single track
// with a passing place where two trains meet, steam trains of two passenger
// cars between the two stations of each line), with loading, deliveries, the
// month end's costs, incidents and smoke (the sample set's smoke bank is held
// so that puffs stay and animate).
// BM_TrainYear/TRAINS/MINUTES runs 50, 200 and 800 trains in one-day clock
// advances (1440) and in the 60-minute frames of single play, and reports
// the time per game year and, as "per_train_step", per call of StepTrain: a
// year should cost in proportion to its trains. The baseline is the same
// year of the 200-train network without trains (the clock, the period ends
// and the passengers added).
// Every iteration must end in the same state (the train network tests' trace
// line: synch sums, seed, every train's cell, speed and incidents), and in the
// one recorded for its run in bench/train_network_bench.snap when that file
// names it ("TRAINS MINUTES HASH" per line; the label prints the hash).
// BM_TrainScaleInTurn/minutes:M times the 200- and 800-train years in turn
// and prints their ratio.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/random.h"
#include "rail_world.h"
#include "sim/train_movement.h"
#include "small_world.h"
#include "world/shared_banks.h"

namespace {

constexpr i32 kDaysInYear = 365;

i64 gTrainSteps = 0;
void CountStep(Train*, i32) { ++gTrainSteps; }

void RunYear(benchmark::State& state, i32 trains, bool withTrains, i32 frameMinutes) {
  static const bool packOpen = OpenDataPackFile((std::string(FVN_SAMPLE_DIR) + "/data/fvn.pk2").c_str()) == 1;
  const std::string recorded = withTrains ? RecordedRailNetworkHash(trains, frameMinutes) : std::string();
  std::string ended;
  i64 steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    srand(1);
    SetRandomSeed(1830);
    const RailNetwork network = BuildRailNetwork({.trains = trains, .withTrains = withTrains});
    if (packOpen) AcquireSharedImageBank(1);
    gTrainSteps = 0;
    gTrainStepObserver = CountStep;
    state.ResumeTiming();
    RunRailNetworkDays(network, kDaysInYear, nullptr, frameMinutes);
    state.PauseTiming();
    steps += gTrainSteps;
    gTrainStepObserver = nullptr;
    state.counters["trains"] = static_cast<f64>(network.trains.size());
    const std::string hash = RailNetworkStateHash();
    ReleaseAllSharedImageBanks();
    DestroySmallWorld();
    state.ResumeTiming();
    if (ended.empty()) ended = hash;
    if (hash != ended) {
      state.SkipWithError(("an iteration ended otherwise: " + hash + " after " + ended).c_str());
      break;
    }
    if (!recorded.empty() && hash != recorded) {
      state.SkipWithError(("the year ended otherwise than recorded: " + hash + ", not " + recorded).c_str());
      break;
    }
  }
  state.SetLabel("state=" + ended);
  state.counters["train_steps_per_year"] = static_cast<f64>(steps) / static_cast<f64>(state.iterations());
  state.counters["per_train_step"] = benchmark::Counter(static_cast<f64>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Iterations of each year: FVN_BENCH_ITERATIONS (1 in CI's short pass of the
// recorded end states), 3 by default.
i32 YearIterations() {
  const char* text = getenv("FVN_BENCH_ITERATIONS");
  const i32 n = text ? atoi(text) : 3;
  return n >= 1 && n <= 100 ? n : 3;
}

void BM_Baseline_YearWithoutTrains(benchmark::State& state) { RunYear(state, 200, false, 1440); }
BENCHMARK(BM_Baseline_YearWithoutTrains)->Unit(benchmark::kMillisecond)->Iterations(YearIterations());

void BM_TrainYear(benchmark::State& state) {
  RunYear(state, static_cast<i32>(state.range(0)), true, static_cast<i32>(state.range(1)));
}
BENCHMARK(BM_TrainYear)
    ->ArgsProduct({{50, 200, 800}, {1440, 60}})
    ->ArgNames({"trains", "minutes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(YearIterations());

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The years of 200 and 800 trains taken in turn (the one that goes first
// changes every iteration), so that both meet the same load of a shared
// machine: the counters are each one's median CPU milliseconds and their
// ratio. Each year is checked against its recorded end state.
void BM_TrainScaleInTurn(benchmark::State& state) {
  static const bool packOpen = OpenDataPackFile((std::string(FVN_SAMPLE_DIR) + "/data/fvn.pk2").c_str()) == 1;
  const i32 frameMinutes = static_cast<i32>(state.range(0));
  constexpr i32 kTrains[2] = {200, 800};
  std::vector<double> ms[2];
  bool smallFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    for (int run = 0; run < 2; ++run) {
      const int which = smallFirst == (run == 0) ? 0 : 1;
      srand(1);
      SetRandomSeed(1830);
      const RailNetwork network = BuildRailNetwork({.trains = kTrains[which], .withTrains = true});
      if (packOpen) AcquireSharedImageBank(1);
      const double start = ThreadCpuMs();
      RunRailNetworkDays(network, kDaysInYear, nullptr, frameMinutes);
      ms[which].push_back(ThreadCpuMs() - start);
      const std::string hash = RailNetworkStateHash();
      const std::string recorded = RecordedRailNetworkHash(kTrains[which], frameMinutes);
      ReleaseAllSharedImageBanks();
      DestroySmallWorld();
      if (!recorded.empty() && hash != recorded) {
        state.SkipWithError(("the year ended otherwise than recorded: " + hash + ", not " + recorded).c_str());
        return;
      }
    }
    smallFirst = !smallFirst;
    state.ResumeTiming();
  }
  const double small = Median(ms[0]), large = Median(ms[1]);
  state.counters["ms_200"] = small;
  state.counters["ms_800"] = large;
  state.counters["ratio"] = small > 0 ? large / small : 0;
}
BENCHMARK(BM_TrainScaleInTurn)->Arg(1440)->Arg(60)->ArgName("minutes")->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
