// Saving and loading a populated 500 x 500 world: the stream in memory, and
// the file on disk plain and gzip-compressed (the "compress" setting).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/random.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "game/game_main.h"
#include "scenario/scenario_event.h"
#include "sim/train_stops.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500;

// A world with painted terrain, buildings and their cell nodes, track, trains
// with stops and paths, cities and events.
void Populate() {
  static bool prepared = false;
  if (!prepared) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    static std::string home = "/tmp/fvn-bench-XXXXXX";
    if (mkdtemp(home.data())) setenv("HOME", home.c_str(), 1);
    tarn_setgameinfo("fvn", "1", "fvn");
    tarn_initpaths("/nonexistent/fvn");
    prepared = true;
  }
  ReleaseTrainArrays();
  SetRandomSeed(500);
  CreateWorld(kSide, kSide);
  static const i32 kClasses[] = {3, 4, 5, 7, 12, 18};
  for (i32 y = 0; y < kSide; y += 10)
    for (i32 x = 0; x < kSide; x += 10) PaintTerrain(x, y, 10, 10, kClasses[RandomRange(0, 5)], 0, 1, 0, 0);
  for (i32 i = 0; i < 3000; ++i) {
    const int building = gBuildingPool->Add(nullptr);
    u8* b = reinterpret_cast<u8*>(GetBuilding(building));
    b[6] = static_cast<u8>(i % 100);
    b[7] = static_cast<u8>(i % 50);
    const i16 x = static_cast<i16>((i * 7) % kSide), y = static_cast<i16>((i * 13) % kSide);
    memcpy(b + 34, &x, 2);
    memcpy(b + 36, &y, 2);
    CellObjectNode node{CELL_OBJECT_BUILDING, static_cast<u32>(building), GetMapCell(x, y)->occupants};
    GetMapCell(x, y)->occupants = static_cast<u16>(gCellObjectPool->Add(&node));
  }
  for (i32 i = 0; i < 200; ++i) gCityPool->Add(nullptr);
  const int company = gCompanyPool->Add(nullptr);
  for (i32 i = 0; i < 20000; ++i) {
    TrackPiece piece{};
    piece.owner = static_cast<u8>(company);
    piece.laidBits = 0x11;
    GetMapCell(i % kSide, 100 + i / kSide)->trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
  }
  for (i32 i = 0; i < 300; ++i) {
    const int train = gTrainPool->Add(nullptr);
    TrainCar car{};
    car.train = static_cast<i16>(train);
    const int first = gTrainCarPool->Add(&car);
    Train* t = GetTrain(train);
    t->firstCar = t->lastCar = first;
    t->company = company;
    t->stopCount = 4;
    const TrainStop stops[4] = {};
    SetTrainStops(train, stops, 4);
    InitCellPath(&GetTrain(train)->path, 32);
    for (i32 s = 0; s < 20; ++s) AppendCellPathStep(&GetTrain(train)->path, s, 7, 2, 6, 0);
  }
  for (i32 e = 0; e < 100; ++e) {
    ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
    InitEvent(event);
    SetEventText(event, EVENT_TEXT_CONDITION, "GameYear>=1850 and CompanyCash>100000");
    SetEventText(event, EVENT_TEXT_MESSAGE, "A message of the scenario.");
  }
  gScenarioSettings.sketchPreview = 1;
}

std::vector<u8> SaveInMemory() {
  SaveGameFile("bench-save", 1);
  const int slot = OpenFileSlot("bench-save", SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  std::vector<u8> bytes(buffer, buffer + size);
  CloseFileSlotByName("bench-save");
  return bytes;
}

void BM_SaveInMemory(benchmark::State& state) {
  Populate();
  size_t bytes = 0;
  for (auto _ : state) bytes = SaveInMemory().size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveInMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state) {
  Populate();
  const std::vector<u8> bytes = SaveInMemory();
  for (auto _ : state) benchmark::DoNotOptimize(LoadGameStream(bytes.data(), static_cast<i32>(bytes.size())));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

// Saving to disk and loading the file back; range 0 plain, 1 gzip.
void BM_SaveFile(benchmark::State& state) {
  Populate();
  if (state.range(0)) tarn_insertconfig("compress", "true");
  for (auto _ : state) benchmark::DoNotOptimize(SaveGame("bench", 0));
  tarn_removeconfig("compress");
}
BENCHMARK(BM_SaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
  Populate();
  if (state.range(0)) tarn_insertconfig("compress", "true");
  SaveGame("bench", 0);
  tarn_removeconfig("compress");
  for (auto _ : state) benchmark::DoNotOptimize(LoadGame("bench", 0));
}
BENCHMARK(BM_LoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
