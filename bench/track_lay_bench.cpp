// Picking and track previews on a 500 x 500 world.
//
// The exact pick with the whole map visible at zoom 2 is the worst case of a
// pointer move: a point over no cell scans every cell. Its baseline is one
// plain pass over the same vertex cache (summing the y of every vertex), run
// in the same process, so the figure reads as a ratio against a memory scan.
// A preview and clear of a 200-cell route is measured against the route
// search alone over the same cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "game/game_main.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/route_search.h"
#include "world/track_lay.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500;

void MakeWorld() {
  static bool prepared = false;
  if (!prepared) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    prepared = true;
  }
  CreateWorld(kSide, kSide);
  for (i32 i = 0; i < 40; ++i) RaiseTerrain(25 + (i * 97) % 450, 25 + (i * 61) % 450, 12, 40 - (i % 5) * 20);
  Company company;
  memset(&company, 0, sizeof company);
  const int id = gCompanyPool->Add(&company);
  Company* record = GetCompany(id);
  record->id = id;
  record->active = 1;
  record->trackRightsEverywhere = 1;
  for (CompanyTerritoryBlock& block : record->territories) block.rights = 0x0F;
}

// The map display's full-scale projection of every vertex at rotation 0.
void BuildVertexCache() {
  free(gVertexCache[0]);
  auto* cache = static_cast<ProjectedVertex*>(malloc(sizeof(ProjectedVertex) * (kSide + 1) * (kSide + 1)));
  for (i32 vy = 0; vy <= kSide; ++vy)
    for (i32 vx = 0; vx <= kSide; ++vx)
      cache[vx + vy * (kSide + 1)] = {static_cast<i16>((vx - vy) * 64),
                                      static_cast<i16>((vx + vy) * 32 - 2 * gHeightGrid[vx + vy * (kSide + 1)].height)};
  gVertexCache[0] = cache;
}

Viewport WholeMapView() {
  Viewport view = {};
  view.zoom = 2;
  view.width = 1024;
  view.height = 768;
  view.visMaxX = kSide - 1;
  view.visMaxY = kSide - 1;
  return view;
}

void BM_ExactPickMissWholeMap(benchmark::State& state) {
  MakeWorld();
  BuildVertexCache();
  Viewport view = WholeMapView();
  i32 x = 0, y = 0, n = 0;
  for (auto _ : state) {
    // Above the map's top corner: no cell holds it, so every cell is tried.
    benchmark::DoNotOptimize(PickCellAtScreenExact(&view, n++ & 1, -400, &x, &y));
  }
}
BENCHMARK(BM_ExactPickMissWholeMap)->Unit(benchmark::kMicrosecond);

void BM_VertexCacheScanBaseline(benchmark::State& state) {
  MakeWorld();
  BuildVertexCache();
  const auto* cache = static_cast<const ProjectedVertex*>(gVertexCache[0]);
  for (auto _ : state) {
    i64 sum = 0;
    for (i32 i = 0; i < (kSide + 1) * (kSide + 1); ++i) sum += cache[i].y;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_VertexCacheScanBaseline)->Unit(benchmark::kMicrosecond);

void BM_PreviewAndClear200(benchmark::State& state) {
  MakeWorld();
  i32 found = 0;
  for (auto _ : state) {
    found += LayTrack(1, 100, 250, 299, 262, -1, -1, 1, 1, 0, 1);
    ClearTrackPreview(0, 1);
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewAndClear200)->Unit(benchmark::kMicrosecond);

void BM_RouteSearch200Baseline(benchmark::State& state) {
  MakeWorld();
  for (auto _ : state) {
    CellPath path;
    memset(&path, 0, sizeof path);
    i32 cost = 0, length = 0;
    benchmark::DoNotOptimize(FindRoute(100, 250, 299, 262, &path, 9999, 1, 0, &length, -1, -1, 1, &cost, nullptr, 0,
                                       nullptr, 0, 0, nullptr));
    state.counters["steps"] = length;
    FreeCellPath(&path);
  }
}
BENCHMARK(BM_RouteSearch200Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
