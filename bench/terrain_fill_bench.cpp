// The editor's terrain fills and the height-map import on the largest map
// (500 x 500 cells of one class): the bucket fill applied (every cell
// repainted, then the shore, the blend and the redraw of the whole map) and
// previewed (what runs on every pointer move), the global fill, and a
// 2001 x 2001 three-plane picture read and applied. Each reports its
// quickest pass (best_us) and that pass over one plain pass writing the
// map's W x H bytes, timed in the same run (x_plain_pass).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pcx.h"
#include "game/game_main.h"
#include "scenario/height_map.h"
#include "scenario/map_tool.h"
#include "scenario/terrain_fill.h"
#include "world/map_cell.h"
#include "world/tool_highlight.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr i32 kSide = 500, kPictureSide = 2001;
constexpr i32 kClasses[2] = {6, 9};

f64 MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<f64, std::micro>(Clock::now() - start).count();
}

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  DeriveWorldTables();
  ++gIdleSuspendCount;  // no screen or input to serve
}

// The quickest of twenty plain passes writing one byte per cell of the map.
f64 PlainPassMicroseconds() {
  std::vector<u8> bytes(static_cast<size_t>(kSide) * kSide);
  f64 best = 1e30;
  for (int n = 0; n < 20; ++n) {
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i + n);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
    best = std::min(best, MicrosecondsSince(start));
  }
  return best;
}

// Runs pass(n) for every iteration; reports the quickest and its ratio to the plain pass.
template <typename Pass>
void TimePasses(benchmark::State& state, Pass pass) {
  f64 best = 1e30;
  i32 n = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pass(n++);
    benchmark::ClobberMemory();
    best = std::min(best, MicrosecondsSince(start));
  }
  state.counters["best_us"] = best;
  state.counters["x_plain_pass"] = best / PlainPassMicroseconds();
}

void BM_PlainPass(benchmark::State& state) {
  std::vector<u8> bytes(static_cast<size_t>(kSide) * kSide);
  TimePasses(state, [&](i32 n) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i + n);
    benchmark::DoNotOptimize(bytes.data());
  });
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);

// Every cell matches (one class): each pass repaints the whole map with the other class.
void BM_BucketFillApply(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  TimePasses(state, [](i32 n) {
    FillTerrainRegion(kSide / 2, kSide / 2, kClasses[(n + 1) % 2], FILL_MODE_CLASS, 0, FILL_HEIGHT_OF_START);
  });
  DestroyWorld();
}
BENCHMARK(BM_BucketFillApply)->Unit(benchmark::kMillisecond);

void BM_BucketFillPreview(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  gMapTool = MapTool{10, FILL_MODE_CLASS, kClasses[1], 0, 0, kSide / 2, kSide / 2, 0};
  UpdateHighlightMask(0);  // the mask, as the pointer over the map makes it
  TimePasses(state, [](i32 n) {
    FillTerrainRegion(n % kSide, kSide / 2, kClasses[1], FILL_MODE_CLASS, 1, FILL_HEIGHT_OF_START);
  });
  gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(1);
  DestroyWorld();
}
BENCHMARK(BM_BucketFillPreview)->Unit(benchmark::kMillisecond);

void BM_GlobalFill(benchmark::State& state) {
  Prepare();
  CreateWorld(kSide, kSide);
  TimePasses(state, [](i32 n) { FillTerrainGlobal(0, 0, kClasses[(n + 1) % 2], FILL_MODE_CLASS, 0); });
  DestroyWorld();
}
BENCHMARK(BM_GlobalFill)->Unit(benchmark::kMillisecond);

// A 2001 x 2001 picture of three planes (a smooth landscape with noise in
// it), read from its file and applied to the 500 x 500 map.
void BM_ImportPicture(benchmark::State& state) {
  Prepare();
  PcxImage picture;
  picture.width = picture.height = kPictureSide;
  picture.planeCount = 3;
  picture.planes.resize(static_cast<size_t>(kPictureSide) * kPictureSide * 3);
  u32 noise = 1;
  for (i32 k = 0; k < 3; ++k)
    for (i32 y = 0; y < kPictureSide; ++y)
      for (i32 x = 0; x < kPictureSide; ++x) {
        noise = noise * 1103515245 + 12345;
        picture.planes[(static_cast<size_t>(k) * kPictureSide + y) * kPictureSide + x] =
            static_cast<u8>((x / 9 + y / 13 + k * 40) % 200 + ((noise >> 16) & 15));
      }
  const std::vector<u8> file = EncodePcxPicture(picture, kPictureSide + 1);
  char path[] = "/tmp/fvn-bench-XXXXXX";
  const int fd = mkstemp(path);
  FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f || fwrite(file.data(), 1, file.size(), f) != file.size() || fclose(f) != 0) {
    state.SkipWithError("cannot write the picture");
    return;
  }
  CreateWorld(kSide, kSide);
  bool read = true;
  TimePasses(state, [&](i32) {
    read = read && ReadHeightMapPicture(path) == 0;
    SetHeightMapScale("100");
    ApplyHeightMapImage();
  });
  state.counters["file_mb"] = static_cast<f64>(file.size()) / 1e6;
  if (!read) state.SkipWithError("the picture was refused");
  DestroyWorld();
  remove(path);
}
BENCHMARK(BM_ImportPicture)->Unit(benchmark::kMillisecond);

}  // namespace
