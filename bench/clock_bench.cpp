// The game clock on the sample scenario, started as single play starts it: a
// game year handed to the clock in frames of 60 minutes, one month end, one
// year end and the synch sums; beside a baseline that checksums the game state
// block once (what a trace does at every day end). No player has founded a
// company, so the figures are the clock's own walks and dates and the period
// steps over the scenario's towns and industries. The data set is $FVN_DATA,
// else the build's sample set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/file_slot.h"
#include "engine/language.h"

#include "engine/random.h"
#include "game/game_main.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/synch.h"
#include "world/saved_game.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

struct Setup {
  Setup() {
    DeriveWorldTables();
    ++gIdleSuspendCount;  // no screen or input to serve
    const char* data = getenv("FVN_DATA");
    const std::string folder = data && *data ? data : FVN_SAMPLE_DIR;
    size_t size = 0;
    u8* bytes = ReadWholeFileThroughZlib((folder + "/default2.lng").c_str(), &size);
    if (bytes) gStringTable = ParseLanguageText(bytes, size);
    free(bytes);
    // The sample scenario is named by text 98.
    const std::string name = GetText(98);
    bytes = ReadWholeFileThroughZlib((folder + "/maps/" + name + ".mp2").c_str(), &size);
    if (!bytes || !StartScenarioStream(bytes, static_cast<i32>(size), name.c_str())) {
      fprintf(stderr, "the sample scenario in %s cannot be started\n", folder.c_str());
      exit(1);
    }
    free(bytes);
  }
};

void Prepare() { static Setup setup; }

void PutClock(i32 year, i32 month, i32 day, i32 hour, i32 minute) {
  gGameState.Minute = DateToMinutes(year, month, day, hour, minute);
  gGameState.Date = MinutesToGameDate(gGameState.Minute);
}

void BM_Baseline_StateChecksum(benchmark::State& state) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(Checksum32(&gGameState, sizeof gGameState));
}
BENCHMARK(BM_Baseline_StateChecksum);

void BM_GameYear(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    PutClock(1850, 1, 1, 0, 0);
    for (i32 frame = 0; frame < 12 * 28 * 24; ++frame) AdvanceGameClock(60);
  }
}
BENCHMARK(BM_GameYear)->Unit(benchmark::kMillisecond);

void BM_MonthEnd(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    PutClock(1850, 3, 28, 23, 59);
    RunMonthEnd();
  }
}
BENCHMARK(BM_MonthEnd);

void BM_YearEnd(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    PutClock(1850, 12, 28, 23, 59);
    RunYearEnd();
  }
}
BENCHMARK(BM_YearEnd);

void BM_ComputeSynchSums(benchmark::State& state) {
  Prepare();
  u8 sums[SYNCH_SUMS_BYTES];
  for (auto _ : state) {
    ComputeSynchSums(sums);
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_ComputeSynchSums);

}  // namespace
