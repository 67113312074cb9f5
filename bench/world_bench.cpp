// World creation and terrain painting on the largest map (500 x 500): a new
// world, a paint of every cell with a random class followed by one blend of
// the whole map, and the blend alone; beside a baseline pass that touches
// every cell once with one generator draw, as painting a cell does.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "game/game_main.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500;

struct Setup {
  Setup() {
    DeriveWorldTables();
    ++gIdleSuspendCount;  // no screen or input to serve
  }
};

void Prepare() { static Setup setup; }

// Every cell a random class: water and shore now and then, land classes
// otherwise, so the blend meets every method.
void PaintRandomClasses() {
  static const i32 kClasses[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 17, 18, 18};
  for (i32 y = 0; y < kSide; ++y)
    for (i32 x = 0; x < kSide; ++x)
      PaintTerrain(x, y, 1, 1, kClasses[RandomRange(0, sizeof kClasses / sizeof kClasses[0] - 1)], 0, 1, 0, 0);
}

void BM_Baseline_TouchEveryCell(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  for (auto _ : state) {
    for (i32 i = 0; i < kSide * kSide; ++i) {
      MapCell& cell = gMapCells[i];
      cell.terrain = static_cast<u16>((cell.terrain & 0x3f) | (RandomRange(209, 214) << TERRAIN_TILE_SHIFT));
    }
    benchmark::DoNotOptimize(gMapCells);
  }
  DestroyWorld();
}
BENCHMARK(BM_Baseline_TouchEveryCell)->Unit(benchmark::kMillisecond);

void BM_CreateWorld_500x500(benchmark::State& state) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(CreateWorld(kSide, kSide));
  DestroyWorld();
}
BENCHMARK(BM_CreateWorld_500x500)->Unit(benchmark::kMillisecond);

void BM_PaintRandomAndBlend_500x500(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  SetRandomSeed(1830);
  for (auto _ : state) {
    PaintRandomClasses();
    BlendTerrain(0, 0, kSide, kSide);
  }
  DestroyWorld();
}
BENCHMARK(BM_PaintRandomAndBlend_500x500)->Unit(benchmark::kMillisecond);

void BM_BlendOnly_500x500(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  SetRandomSeed(1830);
  PaintRandomClasses();
  for (auto _ : state) BlendTerrain(0, 0, kSide, kSide);
  DestroyWorld();
}
BENCHMARK(BM_BlendOnly_500x500)->Unit(benchmark::kMillisecond);

}  // namespace
