// The map renderer over a 256 x 256 world made from a seed with the world's
// own operations (heights over the whole range, every terrain class, rivers,
// roads, track with bridges and electrified double track), drawn with the
// sample data's banks into a 1024 x 768 view at 16 and 8 bits, zooms 2..7,
// four rotations, detail preset 5: a full repaint, a scroll by 100 pixels, a
// 64 x 64 changed area, the measuring pass, and a memcpy of the same frame in
// the same run as the baseline. Counters per pass: cells, quads, triangles,
// wall columns, queue entries, flushes, sort passes and swaps, DrawImage calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/game_main.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "mapview/draw_queue.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/terrain.h"
#include "world/track_lay.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 256, kViewWidth = 1024, kViewHeight = 768;

// A company with every right, for the track layer.
void AddCompany() {
  Company company;
  memset(&company, 0, sizeof company);
  const int id = gCompanyPool->Add(&company);
  Company* record = GetCompany(id);
  if (!record) abort();
  record->id = id;
  record->active = 1;
  record->trackRightsEverywhere = 1;
  record->trainRightsEverywhere = 1;
  for (CompanyTerritoryBlock& block : record->territories) block.rights = 0x0F;
}

void BuildWorld(u32 seed) {
  std::mt19937 rng(seed);
  if (CreateWorld(kSide, kSide) < 0) abort();
  // Rolling hills over the whole height range.
  for (i32 vy = 0; vy <= kSide; ++vy) {
    for (i32 vx = 0; vx <= kSide; ++vx) {
      const double h = 190 * std::sin(vx * 0.05 + seed) * std::cos(vy * 0.043) + 130 * std::sin((vx + vy) * 0.11);
      MapVertex v = gHeightGrid[vx + vy * gVertexWidth];
      v.height = static_cast<i16>(std::clamp(static_cast<i32>(h) + static_cast<i32>(rng() % 40), -255, 510));
      gHeightGrid[vx + vy * gVertexWidth] = v;
    }
  }
  // Every terrain class in patches.
  for (i32 y = 0; y < kSide; y += 16)
    for (i32 x = 0; x < kSide; x += 16)
      PaintTerrain(x, y, 16, 16, static_cast<i32>(rng() % TERRAIN_CLASS_COUNT), 1, 1, 1, 0);
  // Rivers and roads.
  for (i32 r = 0; r < 6; ++r) {
    const i32 x = 20 + 40 * r;
    for (i32 y = 0; y < kSide; ++y) SetRiverAt(x + static_cast<i32>(8 * std::sin(y * 0.1)), y, 1, 1);
  }
  for (i32 r = 0; r < 6; ++r)
    for (i32 x = 0; x < kSide; ++x) SetRoadAt(x, 30 + 40 * r, 1);
  // Track across rivers (bridges), single and electrified double.
  AddCompany();
  for (i32 t = 0; t < 8; ++t) {
    const i32 y = 10 + 30 * t;
    LayTrack(1, 5, y, kSide - 6, y, -1, -1, 0, t & 1 ? 0 : 1, t & 1, 1);
  }
  InvalidateMapCells(0, 0, kSide - 1, kSide - 1);
  UpdateChangedTerrain();
}

struct Scene {
  Scene() {
    const std::string pack = std::string(FVN_SAMPLE_DIR) + "/data/fvn.pk2";
    if (!OpenDataPackFile(pack.c_str())) abort();
    DeriveWorldTables();
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    ++gIdleSuspendCount;
    ResetPreferences();
    ApplyDetailPreset(5);
    UseDepth(16);
    BuildWorld(1830);
  }
  void UseDepth(int depth) {
    if (depth == currentDepth) return;
    if (currentDepth) ReleaseWorldImages();
    currentDepth = depth;
    gEightBitMode = depth == 8;
    if (gEightBitMode) LoadPalette(0);
    SetPixelFormat(0xF800, 0x07E0, 0x001F);
    LoadWorldImages();
    gTerrainTextureBank = gTerrainBanks[0];
  }
  int currentDepth = 0;
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

enum : int { FULL = 0, SCROLL = 1, CHANGED = 2, MEASURE = 3 };

void ReportCounters(benchmark::State& state, u64 passes) {
  const double n = static_cast<double>(passes ? passes : 1);
  const MapRenderCounters& r = gMapRenderCounters;
  const DrawQueueCounters& q = gDrawQueueCounters;
  state.counters["cells"] = r.cells / n;
  state.counters["quads"] = r.quads / n;
  state.counters["triangles"] = r.triangles / n;
  state.counters["wall_columns"] = r.wallColumns / n;
  state.counters["queue_entries"] = q.entries / n;
  state.counters["flushes"] = q.flushes / n;
  state.counters["sort_passes"] = q.sortPasses / n;
  state.counters["sort_swaps"] = q.sortSwaps / n;
  state.counters["draw_image"] = q.drawImageCalls / n;
}

// range: depth (16 or 8), zoom, rotation, kind of pass.
void Render(benchmark::State& state) {
  Scene& scene = GetScene();
  const int depth = static_cast<int>(state.range(0));
  scene.UseDepth(depth);
  Viewport view = {};
  view.zoom = static_cast<i32>(state.range(1));
  view.rotation = static_cast<i32>(state.range(2));
  view.width = kViewWidth;
  view.height = kViewHeight;
  const int kind = static_cast<int>(state.range(3));
  i32 px, py;
  ProjectVertex(view.rotation, kSide / 2, kSide / 2, 0, &px, &py);
  const i32 s = 7 - view.zoom;
  view.originX = (px >> s) - kViewWidth / 2;
  view.originY = (py >> s) - kViewHeight / 2;
  RegisterViewport(&view);
  Surface target = {};
  InitSurface(&target, SURF_RAW, kViewWidth, kViewHeight, depth == 8);
  DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);  // the caches and the mask
  gMapRenderCounters = {};
  gDrawQueueCounters = {};
  u64 passes = 0;
  i32 step = 100;
  for (auto _ : state) {
    if (kind == SCROLL) {
      ScrollViewport(&view, step, 0);
      step = -step;
    }
    if (kind == CHANGED) {
      gClipToChangedArea = 1;
      gChangedArea = {480, 352, 543, 415};
    }
    gMeasureOnly = kind == MEASURE;
    if (gMeasureOnly) gChangedArea = {10000, 10000, -1, -1};
    DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);
    gClipToChangedArea = gMeasureOnly = 0;
    ++passes;
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  ReportCounters(state, passes);
  UnregisterViewport(&view);
  FreeSurfacePixels(&target);
}

void RenderArguments(benchmark::internal::Benchmark* b) {
  for (int depth : {16, 8}) {
    for (int zoom = 2; zoom <= 7; ++zoom) {
      for (int rotation = 0; rotation < 4; ++rotation) {
        for (int kind = FULL; kind <= MEASURE; ++kind) b->Args({depth, zoom, rotation, kind});
      }
    }
  }
}
BENCHMARK(Render)->Apply(RenderArguments)->Unit(benchmark::kMicrosecond);

// The baseline: a memcpy of one 1024 x 768 frame at the depth.
void Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kViewWidth) * kViewHeight * (state.range(0) / 8);
  std::vector<u8> from(bytes, 3), to(bytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
