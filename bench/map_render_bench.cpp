// The map renderer over the busy world: a 256 x 256 map made with the world's
// own operations (heights over the whole range, every terrain class, rivers,
// roads, laid track with bridges and electrified double track, every ground
// cover kind, about 500 buildings with every station type) and, in a band
// across its middle, the rail network of the train benchmark with 200 steam
// trains of six cars run for four game months (their smoke stays). Drawn with
// the sample data's banks into a 1024 x 768 view at 16 and 8 bits, zooms
// 2..7, four rotations, detail preset 5: a full repaint, a scroll by 100
// pixels (the kept part copied and the uncovered strip repainted, as a map
// view scrolls; its best beside the best full repaint: x_full_repaint), a
// 64 x 64 changed area, the measuring pass, and a memcpy of the
// same frame in the same run as the baseline (also reported beside each full
// repaint, with the share of the queue's two sorts in its time). Counters per
// pass: cells, quads, triangles, wall columns, queue entries, flushes, sort
// passes and swaps, DrawImage calls.
//
// Run it on one core: taskset -c 2 build/bench/bench/map_render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include "engine/data_pack.h"
#include "busy_world.h"
#include "engine/engine_state.h"
#include "game/game_main.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/surface.h"
#include "mapview/draw_queue.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/ground_cover.h"
#include "world/shared_banks.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/terrain.h"
#include "world/track_lay.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = kBusyWorldSide, kViewWidth = 1024, kViewHeight = 768;
constexpr i32 kTrains = 200, kSimulatedDays = 120;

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
    census = BuildBusyWorld(kTrains, kSimulatedDays).census;
    gTerrainTextureBank = gTerrainBanks[0];
    fprintf(stderr, "busy world: %d buildings (%d station types), %d trains and %d cars on the map, %d smoke puffs, %d cover kinds\n",
            census.buildings, census.stationTypes, census.trainsOnMap, census.carsOnMap, census.smokePuffs,
            census.coverKinds);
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
  BusyWorldCensus census;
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

// The thread's CPU time, so that other work on a shared machine does not
// count against the renderer (the figures are ratios within one run anyway).
struct Clock {
  using time_point = f64;
  static time_point now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<f64>(t.tv_sec) * 1e6 + static_cast<f64>(t.tv_nsec) / 1e3;
  }
};

f64 MicrosecondsSince(Clock::time_point start) { return Clock::now() - start; }

// The queues one pass flushes, as they were before their sorts.
std::vector<std::vector<DrawQueueEntry>> gFlushedQueues;
void KeepFlushedQueue() {
  gFlushedQueues.emplace_back(gDrawQueue, gDrawQueue + gDrawQueueCount);
  for (DrawQueueEntry& e : gFlushedQueues.back()) e.text = nullptr;  // the queue frees the texts
}

// Microseconds of both sorts over the queues of one pass: the best of a few
// rounds of copying each queue in and sorting it, less the best of a few
// rounds of only copying them in.
f64 TimeSorts(i32 rotation) {
  const DrawQueueCounters saved = gDrawQueueCounters;
  gRasterState.rotation = rotation;
  auto round = [](bool sort) {
    const Clock::time_point start = Clock::now();
    for (const std::vector<DrawQueueEntry>& queue : gFlushedQueues) {
      std::copy(queue.begin(), queue.end(), gDrawQueue);
      gDrawQueueCount = static_cast<i32>(queue.size());
      if (sort) {
        SortQueueByKey();
        SortQueueMovers();
      }
      benchmark::ClobberMemory();
    }
    return MicrosecondsSince(start);
  };
  f64 sorted = 1e30, copied = 1e30;
  for (int n = 0; n < 5; ++n) {
    sorted = std::min(sorted, round(true));
    copied = std::min(copied, round(false));
  }
  gDrawQueueCount = 0;
  gDrawQueueCounters = saved;
  return std::max(0.0, sorted - copied);
}

// Microseconds of one memcpy of a frame of the depth (the best of a few).
f64 TimeFrameMemcpy(int depth) {
  const size_t bytes = static_cast<size_t>(kViewWidth) * kViewHeight * static_cast<size_t>(depth / 8);
  std::vector<u8> from(bytes, 3), to(bytes);
  f64 best = 1e30;
  for (int n = 0; n < 20; ++n) {
    const Clock::time_point start = Clock::now();
    memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, MicrosecondsSince(start));
  }
  return best;
}

// range: depth (16 or 8), zoom, rotation, kind of pass. Every pass kind
// reports its quickest pass (best_us). A full repaint also reports the
// memcpy of its frame (memcpy_us, x_memcpy) and the share of both sorts in
// its time (sort_us, sort_share).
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
  f64 best = 1e30;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    const Clock::time_point passStart = Clock::now();
    if (kind == SCROLL && ScrollKeepsPicture(&view)) {
      // As a map view moves its picture: the kept part copied, the strip it uncovers repainted.
      ScrollViewport(&view, step, 0);
      const i32 keep = kViewWidth - std::abs(step);
      CopyRect(&target, &target, std::max(step, 0), 0, std::max(-step, 0), 0, keep, kViewHeight);
      gClipToChangedArea = 1;
      gChangedArea = step > 0 ? ChangedArea{keep, 0, kViewWidth - 1, kViewHeight - 1}
                              : ChangedArea{0, 0, -step - 1, kViewHeight - 1};
      step = -step;
    } else if (kind == SCROLL) {
      ScrollViewport(&view, step, 0);  // a view that cannot keep its picture is drawn whole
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
    best = std::min(best, MicrosecondsSince(passStart));
  }
  const f64 frame = MicrosecondsSince(start) / static_cast<f64>(passes ? passes : 1);
  ReportCounters(state, passes);
  // The quickest pass beside the mean: on a shared machine the mean also
  // holds the time other work took from the renderer's core.
  state.counters["best_us"] = best;
  if (kind == SCROLL) {
    // Beside the full repaint of the same view, in the same run.
    f64 full = 1e30;
    for (int n = 0; n < 5; ++n) {
      const Clock::time_point passStart = Clock::now();
      DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);
      full = std::min(full, MicrosecondsSince(passStart));
    }
    state.counters["full_us"] = full;
    state.counters["x_full_repaint"] = best / full;
  }
  if (kind == FULL) {
    // The frame's pixels as a number: a faster renderer must leave it alone.
    u32 hash = 2166136261u;
    const u8* pixels = static_cast<const u8*>(target.pixels);
    for (size_t i = 0; i < static_cast<size_t>(kViewWidth) * kViewHeight * static_cast<size_t>(depth / 8); ++i)
      hash = (hash ^ pixels[i]) * 16777619u;
    state.counters["frame_hash"] = hash;
    const f64 copy = TimeFrameMemcpy(depth);
    state.counters["memcpy_us"] = copy;
    state.counters["x_memcpy"] = frame / copy;
    gFlushedQueues.clear();
    gDrawQueueFlushObserver = KeepFlushedQueue;
    DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);
    gDrawQueueFlushObserver = nullptr;
    const f64 sorts = gMapDetail.depthSort ? TimeSorts(view.rotation) : 0;  // the sorts run only near
    state.counters["sort_us"] = sorts;
    state.counters["sort_share"] = sorts / frame;
    gFlushedQueues.clear();
  }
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
