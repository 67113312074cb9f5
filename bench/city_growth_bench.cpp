// City growth on the largest map (500 x 500) with 40 cities: one yearly
// UpdateCities and a PlantVegetation over the whole map, beside a baseline
// pass that touches every cell once with one generator draw, as planting a
// cell does. Each yearly update starts from the same world and seed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/random.h"
#include "game/game_main.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "world/city.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500;
constexpr i32 kCities = 40;
constexpr i32 kMinutesPerYear = 12 * 28 * 1440;

struct Setup {
  Setup() {
    DeriveWorldTables();
    ++gIdleSuspendCount;  // no screen or input to serve
  }
};

void Prepare() { static Setup setup; }

// A 500 x 500 world with 40 cities on a grid, their areas counted, a year after the start.
void MakeCityWorld() {
  Prepare();
  SetRandomSeed(1234);
  CreateWorld(kSide, kSide);
  for (i32 i = 0; i < kCities; ++i) {
    const i32 id = CreateCity(40 + (i % 8) * 60, 40 + (i / 8) * 90);
    if (City* c = GetCity(id)) c->sizeClass = static_cast<u8>(i % 5);
  }
  RecomputeCityAreas();
  gGameState.Minute += kMinutesPerYear;
  gGameState.Date = MinutesToGameDate(gGameState.Minute);
}

void BM_Baseline_TouchEveryCell(benchmark::State& state) {
  MakeCityWorld();
  for (auto _ : state) {
    for (i32 i = 0; i < kSide * kSide; ++i) gMapCells[i].cover = static_cast<u8>(RandomRange(0, 31));
    benchmark::DoNotOptimize(gMapCells);
  }
  DestroyWorld();
}
BENCHMARK(BM_Baseline_TouchEveryCell)->Unit(benchmark::kMillisecond);

void BM_UpdateCities_40Cities(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MakeCityWorld();
    state.ResumeTiming();
    UpdateCities(0);
    state.PauseTiming();
    DestroyWorld();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateCities_40Cities)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlantVegetation_500x500(benchmark::State& state) {
  MakeCityWorld();
  UpdateCities(0);
  for (auto _ : state) PlantVegetation(0, 0, kSide - 1, kSide - 1);
  DestroyWorld();
}
BENCHMARK(BM_PlantVegetation_500x500)->Unit(benchmark::kMillisecond);

}  // namespace
