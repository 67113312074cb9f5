// Saving and loading a 500 x 500 world: the stream in memory and the file on
// disk (plain and gzip-compressed, the "compress" setting) of a synthetic
// world, and the stream of a generated one (eight companies after three
// years, made by the runner's own lines).
//
// The in-memory save and load report their time by phase, each counter the
// phase's CPU milliseconds per call without the phases it calls. Load: the world
// made anew (create_world), the track decorations, the river and road
// pictures, the terrain blend, the cell flags and the territory borders
// (called by the others), the station networks, and the rest (reading,
// checking and placing the records: records). Save: the pools, the checksum
// and the rest (header, preview, cells, heights, train arrays, events). The
// phases are timed by wrapping the calls between the game's modules at link
// time (see CMakeLists.txt). The baseline is a memcpy of the stream's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/random.h"
#include "engine/record_pool.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "game/game_main.h"
#include "scenario/scenario_event.h"
#include "sim/train_stops.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The thread's CPU seconds: the phases add up to the benchmark's CPU time.
f64 CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

enum Phase {
  CREATE_WORLD, TRACK_DECORATIONS, RIVERS_ROADS, TERRAIN_BLEND, CELL_FLAGS, BORDERS, STATION_NETWORKS,
  POOLS_SAVED, CHECKSUM, PHASES
};
const char* const kPhaseNames[PHASES] = {"create_world", "track_decorations", "rivers_roads",
                                         "terrain_blend", "cell_flags",        "borders",
                                         "station_networks", "pools", "checksum"};

f64 gPhaseSeconds[PHASES];
bool gTiming = false;   // inside a timed save or load
f64* gChildSeconds = nullptr;  // the time of the phases the running one called

// Runs fn as the phase: its time without the time of the phases it calls.
template <typename Fn>
auto Timed(Phase phase, Fn fn) {
  if (!gTiming) return fn();
  f64 children = 0;
  f64* outer = gChildSeconds;
  gChildSeconds = &children;
  const f64 start = CpuSeconds();
  struct Add {
    Phase phase;
    f64 start;
    f64* children;
    f64* outer;
    ~Add() {
      const f64 elapsed = CpuSeconds() - start;
      gPhaseSeconds[phase] += elapsed - *children;
      gChildSeconds = outer;
      if (outer) *outer += elapsed;
    }
  } add{phase, start, &children, outer};
  return fn();
}

}  // namespace

// The wrapped calls (C++ names as the linker sees them).
extern "C" {
int __real__Z11CreateWorldii(i32, i32);
i32 __real__Z23RebuildTrackDecorationsiiiii(i32, i32, i32, i32, i32);
void __real__Z17UpdateRiverImagesiiii(i32, i32, i32, i32);
void __real__Z16UpdateRoadImagesiiii(i32, i32, i32, i32);
void __real__Z12BlendTerrainiiii(i32, i32, i32, i32);
void __real__Z16RefreshCellFlagsiiii(i32, i32, i32, i32);
void __real__Z22UpdateTerritoryBordersiiii(i32, i32, i32, i32);
void __real__Z21UpdateStationNetworksv();
int __real__ZNK10RecordPool4SaveEii(const RecordPool*, int, int);
u32 __real__Z10Checksum32PKvi(const void*, i32);

int __wrap__Z11CreateWorldii(i32 w, i32 h) { return Timed(CREATE_WORLD, [=] { return __real__Z11CreateWorldii(w, h); }); }
i32 __wrap__Z23RebuildTrackDecorationsiiiii(i32 a, i32 b, i32 c, i32 d, i32 e) {
  return Timed(TRACK_DECORATIONS, [=] { return __real__Z23RebuildTrackDecorationsiiiii(a, b, c, d, e); });
}
void __wrap__Z17UpdateRiverImagesiiii(i32 a, i32 b, i32 c, i32 d) {
  Timed(RIVERS_ROADS, [=] { __real__Z17UpdateRiverImagesiiii(a, b, c, d); });
}
void __wrap__Z16UpdateRoadImagesiiii(i32 a, i32 b, i32 c, i32 d) {
  Timed(RIVERS_ROADS, [=] { __real__Z16UpdateRoadImagesiiii(a, b, c, d); });
}
void __wrap__Z12BlendTerrainiiii(i32 a, i32 b, i32 c, i32 d) {
  Timed(TERRAIN_BLEND, [=] { __real__Z12BlendTerrainiiii(a, b, c, d); });
}
void __wrap__Z16RefreshCellFlagsiiii(i32 a, i32 b, i32 c, i32 d) {
  Timed(CELL_FLAGS, [=] { __real__Z16RefreshCellFlagsiiii(a, b, c, d); });
}
void __wrap__Z22UpdateTerritoryBordersiiii(i32 a, i32 b, i32 c, i32 d) {
  Timed(BORDERS, [=] { __real__Z22UpdateTerritoryBordersiiii(a, b, c, d); });
}
void __wrap__Z21UpdateStationNetworksv() { Timed(STATION_NETWORKS, [] { __real__Z21UpdateStationNetworksv(); }); }
int __wrap__ZNK10RecordPool4SaveEii(const RecordPool* pool, int slot, int size) {
  return Timed(POOLS_SAVED, [=] { return __real__ZNK10RecordPool4SaveEii(pool, slot, size); });
}
u32 __wrap__Z10Checksum32PKvi(const void* data, i32 size) {
  return Timed(CHECKSUM, [=] { return __real__Z10Checksum32PKvi(data, size); });
}
}

namespace {

constexpr i32 kSide = 500;

// The game's tables and paths, in a home folder of its own (or the given one).
void Prepare(const char* ownHome = nullptr) {
  static bool prepared = false;
  if (prepared) return;
  DeriveWorldTables();
  ++gIdleSuspendCount;
  static std::string home = "/tmp/fvn-bench-XXXXXX";
  if (ownHome) {
    setenv("HOME", ownHome, 1);
  } else if (mkdtemp(home.data())) {
    setenv("HOME", home.c_str(), 1);
  }
  tarn_setgameinfo("fvn", "1", "fvn");
  tarn_initpaths("/nonexistent/fvn");
  prepared = true;
}

// A world with painted terrain, buildings and their cell nodes, track, trains
// with stops and paths, cities and events.
void Populate() {
  Prepare();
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
  gScenarioSettings.campaignGame = 1;
}

// Saves the game into the memory slot "bench-save": its buffer and size, kept
// until CloseFileSlotByName.
int SaveIntoSlot(u8** buffer) {
  SaveGameFile("bench-save", 1);
  const int slot = OpenFileSlot("bench-save", SLOT_MEMORY_REOPEN, 0, 0);
  int size = 0;
  *buffer = nullptr;
  GetFileSlotBuffer(slot, buffer, &size);
  return size;
}

std::vector<u8> SaveInMemory() {
  u8* buffer = nullptr;
  const int size = SaveIntoSlot(&buffer);
  std::vector<u8> bytes(buffer, buffer + size);
  CloseFileSlotByName("bench-save");
  return bytes;
}

// The synthetic world's stream (made once; each benchmark loads it first).
const std::vector<u8>& SyntheticStream() {
  static const std::vector<u8> bytes = [] {
    Populate();
    return SaveInMemory();
  }();
  return bytes;
}

// The generated world: eight companies, seven under computer chairmen, on a
// 500 x 500 map after three untimed years.
const std::vector<u8>& GeneratedStream() {
  static const std::vector<u8> bytes = [] {
    Prepare();
    std::string lines =
        "generate 1850 500 500 60\n"
        "options difficulty=2 market=1 rules=all\n"
        "date 1850-01-01\n"
        "computer 7 4000000\n"
        "player Idle human=1\n"
        "found 8 4000000 investment=100000 Idle Line\n"
        "years 3\n";
    FILE* in = fmemopen(lines.data(), lines.size(), "r");
    FILE* out = fopen("/dev/null", "w");
    const int status = in && out ? RunWorldScript(in, "generated world", out) : 1;
    if (in) fclose(in);
    if (out) fclose(out);
    if (status != 0) {
      fprintf(stderr, "the generated world was not made\n");
      exit(1);
    }
    return SaveInMemory();
  }();
  return bytes;
}

// The phases' milliseconds per iteration as counters.
void ReportPhases(benchmark::State& state, Phase first, Phase last, f64 totalSeconds) {
  const f64 iterations = static_cast<f64>(state.iterations());
  f64 named = 0;
  for (i32 p = first; p <= last; ++p) {
    state.counters[kPhaseNames[p]] = gPhaseSeconds[p] * 1000 / iterations;
    named += gPhaseSeconds[p];
  }
  state.counters[first == CREATE_WORLD ? "records" : "rest"] = (totalSeconds - named) * 1000 / iterations;
}

void LoadByPhase(benchmark::State& state, const std::vector<u8>& bytes) {
  std::fill(std::begin(gPhaseSeconds), std::end(gPhaseSeconds), 0.0);
  f64 total = 0;
  for (auto _ : state) {
    gTiming = true;
    const f64 start = CpuSeconds();
    const int loaded = LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()));
    total += CpuSeconds() - start;
    gTiming = false;
    if (!loaded) {
      state.SkipWithError("the stream was refused");
      return;
    }
  }
  ReportPhases(state, CREATE_WORLD, STATION_NETWORKS, total);
  state.counters["bytes"] = static_cast<f64>(bytes.size());
}

void SaveByPhase(benchmark::State& state, const std::vector<u8>& bytes) {
  if (!LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()))) {
    state.SkipWithError("the stream was refused");
    return;
  }
  std::fill(std::begin(gPhaseSeconds), std::end(gPhaseSeconds), 0.0);
  f64 total = 0;
  size_t size = 0;
  for (auto _ : state) {
    gTiming = true;
    const f64 start = CpuSeconds();
    // The save alone: the bytes stay in the slot, copied nowhere.
    u8* buffer = nullptr;
    size = static_cast<size_t>(SaveIntoSlot(&buffer));
    CloseFileSlotByName("bench-save");
    total += CpuSeconds() - start;
    gTiming = false;
  }
  ReportPhases(state, POOLS_SAVED, CHECKSUM, total);
  state.counters["bytes"] = static_cast<f64>(size);
}

void BM_SaveInMemory(benchmark::State& state) { SaveByPhase(state, SyntheticStream()); }
BENCHMARK(BM_SaveInMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state) { LoadByPhase(state, SyntheticStream()); }
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_SaveGeneratedInMemory(benchmark::State& state) { SaveByPhase(state, GeneratedStream()); }
BENCHMARK(BM_SaveGeneratedInMemory)->Unit(benchmark::kMillisecond);

void BM_LoadGeneratedFromMemory(benchmark::State& state) { LoadByPhase(state, GeneratedStream()); }
BENCHMARK(BM_LoadGeneratedFromMemory)->Unit(benchmark::kMillisecond);

// The baseline: copying the bytes of a stream; range 0 the synthetic one, 1 the generated one.
void BM_BaselineCopyStream(benchmark::State& state) {
  const std::vector<u8>& bytes = state.range(0) ? GeneratedStream() : SyntheticStream();
  std::vector<u8> copy(bytes.size());
  for (auto _ : state) {
    memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<f64>(bytes.size());
}
BENCHMARK(BM_BaselineCopyStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Saving to disk and loading the file back; range 0 plain, 1 gzip.
void BM_SaveFile(benchmark::State& state) {
  const std::vector<u8>& bytes = SyntheticStream();
  LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()));
  if (state.range(0)) tarn_insertconfig("compress", "true");
  for (auto _ : state) benchmark::DoNotOptimize(SaveGame("bench", 0));
  tarn_removeconfig("compress");
}
BENCHMARK(BM_SaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
  const std::vector<u8>& bytes = SyntheticStream();
  LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()));
  if (state.range(0)) tarn_insertconfig("compress", "true");
  SaveGame("bench", 0);
  tarn_removeconfig("compress");
  for (auto _ : state) benchmark::DoNotOptimize(LoadGame("bench", 0));
}
BENCHMARK(BM_LoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The load of the saved file in a fresh process for every iteration (the
// program run again with --fresh-load), against the warm in-memory load of
// the same game in this one (x_warm_load). Each child reports its load's CPU
// time and phases; the counters are the children's medians.
void BM_LoadFileFreshProcess(benchmark::State& state) {
  const std::vector<u8>& bytes = SyntheticStream();
  LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()));
  SaveGame("bench", 0);
  f64 warm = 1e30;
  for (int n = 0; n < 5; ++n) {
    const f64 start = CpuSeconds();
    LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()));
    warm = std::min(warm, CpuSeconds() - start);
  }
  std::vector<std::vector<f64>> figures;  // per child: the load, then the phases
  for (auto _ : state) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
      state.SkipWithError("the program's own path is unknown");
      return;
    }
    const std::string command = std::string(self) + " --fresh-load " + getenv("HOME");
    FILE* child = popen(command.c_str(), "r");
    std::vector<f64> f;
    f64 value;
    while (child && fscanf(child, "%lf", &value) == 1) f.push_back(value);
    if (!child || pclose(child) != 0 || f.size() != PHASES + 1) {
      state.SkipWithError("the fresh process did not load the game");
      return;
    }
    state.SetIterationTime(f[0]);
    figures.push_back(f);
  }
  auto median = [&](size_t k) {
    std::vector<f64> v;
    for (const std::vector<f64>& f : figures) v.push_back(f[k]);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const f64 load = median(0);
  state.counters["fresh_ms"] = load * 1000;
  state.counters["warm_ms"] = warm * 1000;
  state.counters["x_warm_load"] = load / warm;
  f64 named = 0;
  for (i32 p = CREATE_WORLD; p <= STATION_NETWORKS; ++p) {
    state.counters[kPhaseNames[p]] = median(static_cast<size_t>(p) + 1) * 1000;
    named += median(static_cast<size_t>(p) + 1);
  }
  state.counters["records"] = (load - named) * 1000;
}
BENCHMARK(BM_LoadFileFreshProcess)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The child of the fresh-process load: loads "games/bench.gm2" of the home
// folder once and prints the load's CPU seconds and those of its phases.
int FreshLoad(const char* home) {
  Prepare(home);
  gTiming = true;
  const f64 start = CpuSeconds();
  const int loaded = LoadGame("bench", 0);
  const f64 took = CpuSeconds() - start;
  gTiming = false;
  if (!loaded) return 1;
  printf("%.9f", took);
  for (i32 p = 0; p < PHASES; ++p) printf(" %.9f", gPhaseSeconds[p]);
  printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--fresh-load") == 0) return FreshLoad(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
