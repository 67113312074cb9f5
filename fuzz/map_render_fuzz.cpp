// The map renderer: the fuzzer's bytes make a tiny world (size, corner
// heights, cell tiles and flags) and a view (zoom and rotation, in range or
// not, origin up to the ends of int, size, position on the target, cell
// rectangle, detail preset, screen depth and the pass's modes), which
// DrawViewport draws with the sample data's banks into a target fenced by
// guard bytes.
// Properties: nothing is written outside the target, and no pixel outside
// the view's rectangle (and the changed area when clipping to it) changes;
// measuring, picking and views out of range change no pixel.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "fvn_types.h"
#include "game/game_main.h"
#include "gui/control.h"
#include "mapview/draw_queue.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "support/fuzz_picture.h"
#include "support/fuzz_support.h"
#include "world/map_cell.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

namespace {

const int kMaxSide = 12;
const int kMaxView = 64;
const int kBand = 16;  // target pixels around the view on every side

enum : u8 {
  MODE_MEASURE = 1,
  MODE_ANIMATION = 2,
  MODE_QUICK = 4,
  MODE_PICK = 8,
  MODE_CLIP_TO_CHANGED = 16,
  MODE_FAR = 32,  // origins far out, up to the ends of int
  MODE_EIGHT_BIT = 64,
  MODE_OUT_OF_RANGE = 128,  // zoom and rotation taken unchecked
};

bool gReady = false;
int gDepth = -1;

void Prepare() {
  if (gReady) return;
  gReady = true;
  FUZZ_CHECK(OpenDataPackFile(FVN_SAMPLE_PACK));
  DeriveWorldTables();
  ++gIdleSuspendCount;
  ResetPreferences();
}

// The screen depth, chosen by the run's first input: the world's pictures
// and colour tables follow it, and reloading them for every input would
// leave the fuzzer a few inputs a second.
void UseDepth(int eightBit) {
  if (gDepth >= 0) return;
  gDepth = eightBit;
  gEightBitMode = eightBit;
  if (eightBit) LoadPalette(0);
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  LoadWorldImages();
  gTerrainTextureBank = gTerrainBanks[0];
}

i32 Far(i16 v, bool far) { return far ? static_cast<i32>(static_cast<u32>(static_cast<u16>(v)) << 16) : v; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  FuzzParams in{data, size};
  const u8 modes = in.U8();
  UseDepth((modes & MODE_EIGHT_BIT) ? 1 : 0);
  // Detail words 2..16 (levels, the view-change flag, fill, water, grid) and the flags and grades words.
  for (i32 k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 22, 30}) {
    const i32 word = in.U8() % 7 - 1;
    memcpy(reinterpret_cast<u8*>(gPreferences) + 4 * k, &word, sizeof word);
  }
  const i32 w = 1 + in.U8() % kMaxSide, h = 1 + in.U8() % kMaxSide;
  if (CreateWorld(w, h) < 0) return 0;
  for (i32 v = 0; v < (w + 1) * (h + 1); ++v) {
    MapVertex vertex = gHeightGrid[v];
    vertex.height = static_cast<i16>(std::clamp<i32>(in.I16() % 600, HEIGHT_MIN, HEIGHT_MAX));
    gHeightGrid[v] = vertex;
  }
  for (i32 i = 0; i < w * h; ++i) {
    MapCell& cell = gMapCells[i];
    const u16 terrain = in.U16();
    const i32 tile = (terrain >> TERRAIN_TILE_SHIFT) % TILE_COUNT;
    cell.terrain = static_cast<u16>((terrain & ((1 << TERRAIN_TILE_SHIFT) - 1)) | (tile << TERRAIN_TILE_SHIFT));
    cell.ground = in.U8();
    cell.flags = in.U8() & ~CELL_FLAT;
  }
  InvalidateMapCells(0, 0, w - 1, h - 1);
  UpdateChangedTerrain();

  const bool far = (modes & MODE_FAR) != 0;
  Viewport view = {};
  const u8 turn = in.U8();
  view.zoom = 2 + (turn & 7) % 6;
  view.rotation = (turn >> 3) & 3;
  const i32 wildZoom = static_cast<i8>(turn), wildRotation = static_cast<i8>(in.U8());
  view.width = 1 + in.U8() % kMaxView;
  view.height = 1 + in.U8() % kMaxView;
  const i32 screenX = static_cast<i8>(in.U8()) % (kBand + 1) + kBand;
  const i32 screenY = static_cast<i8>(in.U8()) % (kBand + 1) + kBand;
  const i32 cellRect[4] = {static_cast<i8>(in.U8()), static_cast<i8>(in.U8()), in.U8() % 16 ? 9999 : in.I16(),
                           in.U8() % 16 ? 9999 : in.I16()};
  RegisterViewport(&view);
  view.originX = Far(in.I16(), far);
  view.originY = Far(in.I16(), far);
  // Registered as the view operations keep it; then, maybe, out of range.
  if (modes & MODE_OUT_OF_RANGE) view.zoom = wildZoom, view.rotation = wildRotation;
  ChangedArea changed = {in.I16() % 128, in.I16() % 128, in.I16() % 128, in.I16() % 128};

  GuardedSurface target(view.width + 2 * kBand, view.height + 2 * kBand, gEightBitMode != 0);
  target.Paint(in.U8());
  const bool picking = (modes & MODE_PICK) != 0;
  if (picking) {
    const i32 px = kBand + in.U8() % view.width, py = kBand + in.U8() % view.height;
    const size_t at = static_cast<size_t>(py) * target.surface.width + px;
    if (gEightBitMode) {
      static_cast<u8*>(target.surface.pixels)[at] = HIT_PROBE_8BIT;
      gPickPixel = static_cast<u8*>(target.surface.pixels) + at;
    } else {
      static_cast<u16*>(target.surface.pixels)[at] = HIT_PROBE_16BIT;
      gPickPixel = static_cast<u16*>(target.surface.pixels) + at;
    }
    target.Remember();
  }
  gMeasureOnly = (modes & MODE_MEASURE) ? 1 : 0;
  gAnimationPass = (modes & MODE_ANIMATION) ? 1 : 0;
  gQuickMapRedraw = (modes & MODE_QUICK) ? 1 : 0;
  gPickMode = picking ? 1 : 0;
  gClipToChangedArea = (modes & MODE_CLIP_TO_CHANGED) ? 1 : 0;
  gChangedArea = gClipToChangedArea ? changed : ChangedArea{10000, 10000, -1, -1};
  gMapAnimTick = in.U8();
  gPrevMapAnimTick = in.U8();

  DrawViewport(&view, &target.surface, screenX, screenY, cellRect[0], cellRect[1], cellRect[2], cellRect[3]);

  FuzzBox allowed = {screenX, screenY, screenX + view.width - 1, screenY + view.height - 1};
  if (gClipToChangedArea)
    allowed = IntersectFuzzBoxes(allowed, {changed.left, changed.top, changed.right, changed.bottom});
  const bool inRange = view.zoom >= 2 && view.zoom <= 7 && view.rotation >= 0 && view.rotation <= 3;
  if (gMeasureOnly || picking || !inRange) allowed = FuzzBox{0, 0, -1, -1};
  target.CheckChangesInside(allowed);

  gMeasureOnly = gAnimationPass = gQuickMapRedraw = gPickMode = gClipToChangedArea = 0;
  gPickPixel = nullptr;
  view.zoom = 5;
  view.rotation = 0;
  UnregisterViewport(&view);
  DestroyWorld();
  return 0;
}
