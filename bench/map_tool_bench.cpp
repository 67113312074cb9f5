// The map editor's tools on the largest map (500 x 500 cells, hills and
// every terrain class in patches), per pointer move: what the hover of each
// painting kind runs with its largest brush (radius 20) on a cell that moves
// one cell each pass, both fill previews (the highlight mask rebuilt from a
// moving hover cell), and one undo snapshot of the whole map. Each reports
// its quickest pass (best_us) and that pass over the renderer's full repaint
// of a 1024 x 768 view of the same map, timed in the same run
// (x_full_repaint).
//
// Run it on one core: taskset -c 2 build/bench/bench/map_tool_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <time.h>

#include "engine/data_pack.h"
#include "engine/palette.h"
#include "engine/engine_state.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/surface.h"
#include "game/game_main.h"
#include "mapview/map_renderer.h"
#include "mapview/map_services.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/terrain_fill.h"
#include "scenario/undo.h"
#include "world/ground_cover.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500, kViewWidth = 1024, kViewHeight = 768, kLargestBrush = 4;

// The thread's CPU time: other work on a shared machine does not count.
f64 NowMicroseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) * 1e6 + static_cast<f64>(t.tv_nsec) / 1e3;
}

void ShapeMap() {
  for (i32 vy = 0; vy <= kSide; ++vy)
    for (i32 vx = 0; vx <= kSide; ++vx) {
      MapVertex v = gHeightGrid[vx + vy * gVertexWidth];
      v.height = static_cast<i16>(120 * std::sin(vx * 0.03) * std::cos(vy * 0.027) + 60);
      gHeightGrid[vx + vy * gVertexWidth] = v;
    }
  for (i32 y = 0; y < kSide; y += 25)
    for (i32 x = 0; x < kSide; x += 25) PaintTerrain(x, y, 25, 25, 1 + (x / 25 + 3 * (y / 25)) % 8, 1, 1, 1, 0);
  RefreshCellFlags(0, 0, kSide - 1, kSide - 1);
}

// The editor on the shaped map, the world's pictures loaded once.
struct Editor {
  Editor() {
    const std::string pack = std::string(FVN_SAMPLE_DIR) + "/data/fvn.pk2";
    if (!OpenDataPackFile(pack.c_str())) abort();
    DeriveWorldTables();
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    ++gIdleSuspendCount;  // no screen or input to serve
    ResetPreferences();
    ApplyDetailPreset(5);
    gPreferences->editorUndo = 1;
    gEightBitMode = 0;  // 16-bit pixels
    SetPixelFormat(0xF800, 0x07E0, 0x001F);
    LoadWorldImages();
    SetRandomSeed(1830);
    CreateWorld(kSide, kSide);
    ShapeMap();
    gTerrainTextureBank = gTerrainBanks[0];
    view.zoom = 5;
    view.width = kViewWidth;
    view.height = kViewHeight;
    RegisterViewport(&view);
    // The whole map changed: the view's caches and mask are made at its first drawing.
    InvalidateMapCells(0, 0, kSide - 1, kSide - 1);
    UpdateChangedTerrain();
    gEditorMode = gToolsEnabled = 1;
    fullRepaint = TimeFullRepaint();
  }
  // The quickest of ten full repaints of the view over the map's middle.
  f64 TimeFullRepaint() {
    i32 px, py;
    ProjectVertex(0, kSide / 2, kSide / 2, 0, &px, &py);
    SetViewportOrigin(&view, (px >> 2) - kViewWidth / 2, (py >> 2) - kViewHeight / 2);
    InitSurface(&target, SURF_RAW, kViewWidth, kViewHeight, 0);
    Repaint();  // the caches and the mask
    gMapRenderCounters = {};
    f64 best = 1e30;
    for (int n = 0; n < 10; ++n) {
      const f64 start = NowMicroseconds();
      Repaint();
      best = std::min(best, NowMicroseconds() - start);
    }
    // A repaint that drew no cell is no baseline.
    if (gMapRenderCounters.cells == 0) abort();
    return best;
  }
  void Repaint() {
    DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  Viewport view = {};
  Surface target = {};
  f64 fullRepaint = 1;
};

Editor& GetEditor() {
  static Editor editor;
  return editor;
}

// Runs pass(n) for every iteration; reports the quickest and its ratio to the full repaint.
void TimePasses(benchmark::State& state, const std::function<void(i32)>& pass) {
  Editor& editor = GetEditor();
  f64 best = 1e30;
  i32 n = 0;
  for (auto _ : state) {
    const f64 start = NowMicroseconds();
    pass(n++);
    benchmark::ClobberMemory();
    best = std::min(best, NowMicroseconds() - start);
  }
  state.counters["best_us"] = best;
  state.counters["full_repaint_us"] = editor.fullRepaint;
  state.counters["x_full_repaint"] = best / editor.fullRepaint;
}

// The baseline: the renderer's full repaint of the 1024 x 768 view.
void FullRepaint(benchmark::State& state) {
  Editor& editor = GetEditor();
  TimePasses(state, [&](i32) { editor.Repaint(); });
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

// The cell of pass n: along a row of the middle, one cell further each pass.
i32 MoveX(i32 n) { return 100 + n % 300; }

// A painting kind's hover with the button held, one new cell per pass (the
// same calls UpdateMapToolHover makes for the kind).
void PaintingKind(benchmark::State& state) {
  const i32 kind = static_cast<i32>(state.range(0));
  GetEditor();
  gMapTool = MapTool{kind, kLargestBrush, kind == 12 ? 6 : 3, 0, 0, -1, -1, 0};
  const i32 r = GetToolBrushRadius(kind, kLargestBrush);
  const i32 y = kSide / 2;
  TimePasses(state, [&](i32 n) {
    const i32 x = MoveX(n);
    switch (kind) {
      case 2: SmoothTerrain(x, y, r, 0); break;
      case 3: FlattenTerrain(x, y, r); break;
      case 5: case 6: PaintGroundCover(x, y, r, kind == 5 ? 1 : -1, 1); break;
      case 9: PaintTerrain(x - r, y - r, 2 * r + 1, 2 * r + 1, 3 + n % 2, 1, 1, 1, 0); break;
      case 12: ScatterTerrain(x - r, y - r, 2 * r + 1, 2 * r + 1, n % 18); break;
      case 16: ToggleReservedCells(x, y, r); break;
      case 18: SetTerritoryOfArea(x - r, y - r, 2 * r + 1, 2 * r + 1, 1 + n % 2); break;
      default: break;
    }
    gMapTool.hoverX = x;
    gMapTool.hoverY = y;
    UpdateHighlightMask(0);
  });
  gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(1);
}
BENCHMARK(PaintingKind)->DenseRange(2, 3)->DenseRange(5, 6)->Arg(9)->Arg(12)->Arg(16)->Arg(18)
    ->Unit(benchmark::kMicrosecond);

// The bucket fill's (10) and the whole-map fill's (11) preview: the mask
// rebuilt from the hover cell, as on every pointer move.
void FillPreview(benchmark::State& state) {
  const i32 kind = static_cast<i32>(state.range(0));
  GetEditor();
  gMapTool = MapTool{kind, FILL_MODE_CLASS, 5, 0, 0, -1, -1, 0};
  TimePasses(state, [&](i32 n) {
    gMapTool.hoverX = MoveX(n);
    gMapTool.hoverY = kSide / 2;
    UpdateHighlightMask(0);
  });
  gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(1);
}
BENCHMARK(FillPreview)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

// One undo snapshot: the whole map saved into memory as the game "Undo".
void UndoSnapshot(benchmark::State& state) {
  GetEditor();
  TimePasses(state, [](i32) { SaveUndoSnapshot(); });
}
BENCHMARK(UndoSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
