// The map renderer: one view of the map into a target surface.
#include "mapview/map_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/image_draw.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/map_view.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "mapview/map_objects.h"
#include "mapview/map_outline.h"
#include "mapview/painted_cars.h"
#include "mapview/shown_labels.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "sim/game_state.h"
#include "sim/screen_helpers.h"
#include "world/map_cell.h"
#include "world/track_piece.h"

MapRenderPass gMapPass;
MapDetailSwitches gMapDetail;
MapRenderCounters gMapRenderCounters;
i32 gMapAnimTick = 0;
i32 gPrevMapAnimTick = 0;
i32 gMapDrawSuspend = 0;
i32 gQuickMapRedraw = 0;

namespace {

enum : i32 {
  WORD_SMOOTH = 2,
  WORD_TEXTURES = 3,
  WORD_ANIMATION = 4,
  WORD_VEGETATION = 5,
  WORD_TRACK = 7,
  WORD_VEHICLES = 8,
  WORD_SHADOWS = 9,
  WORD_LABELS = 11,
  WORD_REDUCED_AFTER_CHANGE = 12,
  WORD_COLOUR_FILL = 13,
  WORD_WATER_ANIMATION = 14,
  WORD_GRID_LINES = 15,
  WORD_GRID_DIAGONALS = 16,
  WORD_FLAGS = 22,
  WORD_GRADES = 30,
  REDUCED_DETAIL_MS = 2000,
  TRACK_DETAIL_TOOL = 17,
  TRACK_DECORATION_FIRST = 4,
  TRACK_DECORATION_LAST = 7,
};

constexpr i32 kUnstyledSlot[4] = {16, 13, 11, 14};

bool IsPanelView(const Viewport* view) {
  auto* control = dynamic_cast<MapView*>(FindControl(PANEL_VIEW_CONTROL));
  return control && &control->view == view;
}

// Whether the cell carries water or river ground, the only ground the animation pass draws.
bool HasAnimatedGround(const MapCell& cell) { return IsWaterCell(cell) || (cell.terrain & TERRAIN_RIVER); }

// Whether the cell's screen corners lie within the object margins of the clip rectangle.
bool WithinObjectMargins() {
  const RasterState& rs = gRasterState;
  auto corner = [&](i32 k, i32* x, i32* y) {
    const ProjectedVertex p = rs.cornerVertex[rs.cornerCacheOffset[k]];
    *x = rs.originX + (p.x >> rs.shift);
    *y = rs.originY + (p.y >> rs.shift);
  };
  i32 x1, y1, x2, y2, x3, y3, x0, y0;
  corner(0, &x0, &y0);
  corner(1, &x1, &y1);
  corner(2, &x2, &y2);
  corner(3, &x3, &y3);
  return x1 >= rs.clipLeft - gMapPass.marginX && x3 <= rs.clipRight + gMapPass.marginX &&
         y2 >= rs.clipTop - gMapPass.marginTop && y0 <= rs.clipBottom + gMapPass.marginBottom;
}

// gradientFlags: the cell's CELL_GRADIENT_ bits, as the walk's ranks hold them.
void DrawCellGround(const MapCell& cell, u8 mask, u32 gradientFlags) {
  const RasterState& rs = gRasterState;
  if (!(mask & VIS_GROUND) || gPickMode) return;
  if (gradientFlags & CELL_GRADIENT_SKIP) return;
  if (gAnimationPass && !(rs.animateTerrain && HasAnimatedGround(cell))) return;
  gRasterState.clipCell = (mask & VIS_OUTSIDE) != 0;
  const int flat = (cell.flags & CELL_UNIFORM_SHADE) || !rs.smoothShading;
  if ((gradientFlags & CELL_GRADIENT_QUAD) && !(cell.flags & CELL_DECORATED)) {
    ++gMapRenderCounters.quads;
    RasterizeCellQuad(flat, 0);
  } else {
    ++gMapRenderCounters.triangles;
    RasterizeCellTriangle(flat);
  }
}

// The cell passes; without ground, only what the cell queues (a cell whose ground lies outside the clip).
void DrawCellPasses(i32 x, i32 y, u8 mask, u32 gradientFlags, bool ground) {
  if (!SetRasterCell(x, y, (mask & VIS_OUTSIDE) != 0)) return;
  ++gMapRenderCounters.cells;
  MapCell& cell = *gRasterState.cell;
  gMapDrawState.cellX = x;
  gMapDrawState.cellY = y;
  gMapDrawState.cell = &cell;
  const MapDetailSwitches& d = gMapDetail;
  if (!gQuickMapRedraw) {
    if (ground) DrawCellGround(cell, mask, gradientFlags);
    if (d.objectsOn) {
      if (d.vegetationOn && (cell.flags & CELL_VEGETATION) && WithinObjectMargins()) DrawVegetation();
      if (d.mastsOn && cell.trackPiece) DrawTrackMasts();
    }
  }
  // Labels also in the quick pass, which checks whether they changed (shown_labels.h).
  if (d.objectsOn) {
    if (d.gradeLabelsOn && (cell.ground & GROUND_TRACK)) QueueGradeLabel();
    if (d.trackInfoOn && (cell.flags & CELL_PREVIEW_TRACK)) QueueTrackInfoLabel();
  }
  if ((cell.ground & GROUND_RIVER_CROSSING) || (cell.cover & COVER_BRIDGE)) DrawBridge();
  if (cell.occupants) DrawCellObjects();
  if (PicksPaintedCars()) QueuePaintedCars(x, y);
}

// A cell facing away leaves a hole in the ground: what is queued before it
// goes under the ground of later cells. The queue is flushed at every such
// cell of the walk over the whole map, visited or not, so that whether an
// object goes under a cell's ground does not depend on where the view's
// edges lie (a scrolled picture then equals a whole repaint). Entry i of the
// ranks counts the cells facing away up to cell i in that walk, itself
// included, shifted left by kRankShift over the cell's CELL_GRADIENT_ bits:
// the walk then reads one array where the map is a row apart per cell.
struct SkipRanks {
  const void* gradients = nullptr;
  u32 builds = 0;
  i32 width = 0, height = 0;
  std::vector<u32> rank;
};
constexpr int kRankShift = 2;
constexpr u32 kRankFlags = CELL_GRADIENT_SKIP | CELL_GRADIENT_QUAD;
static_assert(kRankFlags < (1u << kRankShift) &&
              u64{MAP_MAX_SIDE} * MAP_MAX_SIDE < (u64{1} << (32 - kRankShift)));
SkipRanks gSkipRanks[4];

const u32* SkipRanksOf(i32 r) {
  SkipRanks& s = gSkipRanks[r];
  const auto* gradients = static_cast<const CellGradient*>(gCellGradientCache[r]);
  if (s.gradients == gradients && s.builds == gRotationCacheBuilds[r] && s.width == gMapWidth &&
      s.height == gMapHeight && !s.rank.empty()) {
    return s.rank.data();
  }
  s.gradients = gradients;
  s.builds = gRotationCacheBuilds[r];
  s.width = gMapWidth;
  s.height = gMapHeight;
  s.rank.assign(static_cast<size_t>(gMapWidth) * gMapHeight, 0);
  u32 count = 0;
  WalkCellDiagonals(0, 0, gMapWidth - 1, gMapHeight - 1, r, [&](i32 x, i32 y) {
    const size_t at = static_cast<size_t>(x) + static_cast<size_t>(y) * gMapWidth;
    const u32 flags = gradients[at].flags & kRankFlags;
    count += (flags & CELL_GRADIENT_SKIP) ? 1 : 0;
    s.rank[at] = count << kRankShift | flags;
  });
  return s.rank.data();
}

void FlushQueued() {
  if (gDrawQueueCount > 0) FlushDrawQueue();
}

// Whether a cell outside the clip's cells may queue something: a label may
// reach into the clip from it.
bool MayQueue(const MapCell& cell) {
  const MapDetailSwitches& d = gMapDetail;
  if (cell.occupants || (cell.ground & GROUND_RIVER_CROSSING) || (cell.cover & COVER_BRIDGE)) return true;
  if (gQuickMapRedraw || !d.objectsOn) return false;
  return (d.vegetationOn && (cell.flags & CELL_VEGETATION)) || (d.mastsOn && cell.trackPiece) ||
         (d.gradeLabelsOn && (cell.ground & GROUND_TRACK)) || (d.trackInfoOn && (cell.flags & CELL_PREVIEW_TRACK));
}

// Whether the ground of cell (x, y) may reach the clip rectangle: the box of
// its projected corners meets it. A cell whose ground lies wholly outside
// draws nothing of it, so the walk treats it as one beyond the changed area.
bool GroundMeetsClip(i32 x, i32 y) {
  const RasterState& rs = gRasterState;
  const auto* vertex = static_cast<const ProjectedVertex*>(gVertexCache[rs.rotation]) +
                       GetRotatedVertexIndex(x, y, rs.rotation);
  i32 left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
  for (int k = 0; k < 4; ++k) {
    const ProjectedVertex p = vertex[rs.cornerCacheOffset[k]];
    left = std::min(left, static_cast<i32>(p.x));
    right = std::max(right, static_cast<i32>(p.x));
    top = std::min(top, static_cast<i32>(p.y));
    bottom = std::max(bottom, static_cast<i32>(p.y));
  }
  // A run of the fillers may start one pixel left of the left corner.
  const i32 s = rs.shift;
  return rs.originX + (right >> s) >= rs.clipLeft && rs.originX + (left >> s) - 1 <= rs.clipRight &&
         rs.originY + (bottom >> s) >= rs.clipTop && rs.originY + (top >> s) <= rs.clipBottom;
}

bool LabelsShow() {
  const MapDetailSwitches& d = gMapDetail;
  return d.labelsOn || d.productionLabels || d.gradeLabelsOn || d.trackInfoOn;
}

bool DrawsBackground() { return !gMeasureOnly && !gAnimationPass && !gQuickMapRedraw && !gPickMode; }

// Steps 5 and 7 of a pass: the view, the switches and the clip rectangle.
// False when the target cannot be drawn into at this depth.
bool SetUpPass(Viewport* view, Surface* target, i32 screenX, i32 screenY) {
  RasterState& rs = gRasterState;
  const i32 zoom = view->zoom;
  SetRasterView(view->rotation, zoom, screenX - view->originX, screenY - view->originY);
  gMapDrawState.rotation = rs.rotation;
  gMapDrawState.zoom = zoom;
  gMapPass.view = view;
  gMapPass.zoom = zoom;
  ComputeDetailSwitches();
  const i32 s = rs.shift;
  gMapPass.marginX = 290 >> s;
  gMapPass.marginBottom = 360 >> s;
  gMapPass.marginTop = (rs.rotation == 2 ? 60 : 4) >> s;
  gMapPass.labelFont = view->labelFont;
  gMapPass.smallLabelFont = view->smallLabelFont;
  if (!target->pixels || SurfacePixelBytes(target) != (gEightBitMode ? 1 : 2)) return false;
  rs.targetSurface = target;
  rs.targetPixels = target->pixels;
  rs.targetWidth = target->width;
  rs.clipLeft = std::max(screenX, 0);
  rs.clipTop = std::max(screenY, 0);
  rs.clipRight = static_cast<i32>(std::min<i64>(static_cast<i64>(screenX) + view->width - 1, target->width - 1));
  rs.clipBottom = static_cast<i32>(std::min<i64>(static_cast<i64>(screenY) + view->height - 1, target->height - 1));
  gMapPass.viewLeft = rs.clipLeft;
  gMapPass.viewTop = rs.clipTop;
  gMapPass.viewRight = rs.clipRight;
  gMapPass.viewBottom = rs.clipBottom;
  return true;
}

void ForgetPass() {
  RasterState& rs = gRasterState;
  rs.targetSurface = nullptr;
  rs.targetPixels = nullptr;
  rs.cell = nullptr;
  rs.cornerVertex = nullptr;
  rs.cornerHeight = nullptr;
  rs.gradient = nullptr;
  gMapPass.view = nullptr;
  gMapPass.mask = nullptr;
  gMapDrawState.cell = nullptr;
}

}  // namespace

i32 GetDetailWord(i32 k) {
  if (!gPreferences || k < 0 || (k + 1) * 4 > static_cast<i32>(sizeof(Preferences))) return 0;
  i32 word;
  memcpy(&word, reinterpret_cast<const u8*>(gPreferences) + k * 4, sizeof word);
  return word;
}

void ComputeDetailSwitches() {
  RasterState& rs = gRasterState;
  MapDetailSwitches& d = gMapDetail;
  d = MapDetailSwitches{};
  const i32 s = rs.shift;
  auto level = [s](i32 k) -> i32 { return s <= GetDetailWord(k) ? 1 : 0; };
  rs.smoothShading = level(WORD_SMOOTH);
  rs.texturesOn = level(WORD_TEXTURES);
  rs.flatFillOn = !rs.texturesOn && level(WORD_COLOUR_FILL);
  rs.animateTerrain = level(WORD_ANIMATION) && GetDetailWord(WORD_WATER_ANIMATION) && rs.texturesOn;
  rs.markCells = gEditorMode && s <= 2;
  d.depthSort = s <= 2 && !gAnimationPass;
  d.trackDetail =
      level(WORD_TRACK) || (gMapTool.kind == TRACK_DETAIL_TOOL && gMapTool.subType >= 2 && gMapTool.subType <= 4);
  d.vegetationOn = level(WORD_VEGETATION) && !gAnimationPass;
  d.buildingsOn = level(DETAIL_WORD_BUILDINGS);
  d.vehiclesOn = level(WORD_VEHICLES);
  d.shadowsOn = level(WORD_SHADOWS);
  d.labelsOn = level(WORD_LABELS);
  d.gradeLabelsOn = GetDetailWord(WORD_GRADES) != 0;
  d.trackInfoOn = s <= 2 && gTrackInfoLabels;
  d.flagMarkers = s <= 2 ? GetDetailWord(WORD_FLAGS) : 0;
  if (gMapPass.mainView && gProductionLabelMode) {
    d.productionLabels = 1;
    d.labelsOn = 0;
    d.shortCargoNames = gMapPass.zoom <= 3;
  }
  if (gMapPass.panelView) {
    d.buildingsOn = d.vegetationOn = d.trackDetail = d.vehiclesOn = 1;
    d.labelsOn = 0;
  }
  if (gMapPass.mainView && GetDetailWord(WORD_REDUCED_AFTER_CHANGE) && gViewChangeTime &&
      PlatformTicks() - gViewChangeTime < REDUCED_DETAIL_MS) {
    d.gradeLabelsOn = d.trackInfoOn = d.vegetationOn = 0;
    rs.smoothShading = rs.texturesOn = 0;
    rs.flatFillOn = 1;
  }
  if (gPickMode) d.shadowsOn = d.vegetationOn = d.labelsOn = d.flagMarkers = 0;
  rs.rampNeeded = !rs.texturesOn && rs.flatFillOn;
  const bool noGround = !rs.texturesOn && !rs.flatFillOn;
  rs.gridLinesOn = GetDetailWord(WORD_GRID_LINES) != 0;
  rs.gridDiagonalsOn = GetDetailWord(WORD_GRID_DIAGONALS) != 0;
  if (gMapPass.panelView) rs.gridLinesOn = rs.gridDiagonalsOn = 0;
  if (noGround) rs.gridLinesOn = 1;
  rs.gridOn = rs.gridLinesOn;
  rs.gridColourFromTerrain = noGround;
  memset(rs.hiddenDecorationKinds, 0, sizeof rs.hiddenDecorationKinds);
  rs.hiddenDecorationKinds[0] = noGround;
  for (i32 k = TRACK_DECORATION_FIRST; k <= TRACK_DECORATION_LAST; ++k) rs.hiddenDecorationKinds[k] = !d.trackDetail;
  d.mastsOn = d.trackDetail && gGameState.ElectricTrackCells > 0 && s <= 1;
  d.objectsOn = d.vegetationOn || d.mastsOn || d.gradeLabelsOn || d.trackInfoOn;
  d.zoomSix = s == 1;
  d.unstyledPaletteSlot = kUnstyledSlot[rs.rotation & 3];
}

int DrawViewport(Viewport* view, Surface* target, i32 screenX, i32 screenY, i32 cellMinX, i32 cellMinY, i32 cellMaxX,
                 i32 cellMaxY) {
  if (gMapDrawSuspend > 0 || !view || !target) return 0;
  // A view whose zoom or rotation is out of range draws nothing.
  if (view->zoom < VIEW_ZOOM_MIN || view->zoom > VIEW_ZOOM_MAX || view->rotation < 0 || view->rotation > 3) return 0;
  if (gMeasureOnly && IsMainViewWhollyDirty()) {
    GrowChangedArea(screenX, screenY, screenX + view->width - 1, screenY + view->height - 1);
    return 0;
  }
  if (!gMapCells || !ClipRectToMap(cellMinX, cellMinY, cellMaxX, cellMaxY)) return 0;
  const bool wholeMap = cellMinX == 0 && cellMinY == 0 && cellMaxX == gMapWidth - 1 && cellMaxY == gMapHeight - 1;
  // The view operations keep origins near the map; one beyond that bound is not drawn.
  i32 boundX = view->originX, boundY = view->originY;
  ClampViewportOrigin(view, &boundX, &boundY);
  if (boundX != view->originX || boundY != view->originY) return 0;
  gMapPass = MapRenderPass{};
  gMapPass.mainView = view == GetMainMapViewState();
  gMapPass.panelView = IsPanelView(view);
  if (gAnimationPass && 7 - view->zoom > GetDetailWord(WORD_ANIMATION)) return 0;
  if (!SetUpPass(view, target, screenX, screenY)) {
    ForgetPass();
    return 0;
  }
  RasterState& rs = gRasterState;

  if (gShadeRect.marked) UpdateChangedTerrain();
  if (view->dirty) UpdateViewportVisibility(view);
  view->fullRedraw = 0;
  gMapPass.mask = view->visibleMask;
  if (!gMapPass.mask || !gVertexCache[rs.rotation] || !gCellGradientCache[rs.rotation]) {
    ForgetPass();
    return 0;
  }

  // The cells whose labels may reach into a changed area, beyond those drawn whole.
  i32 labelMinX = cellMinX, labelMinY = cellMinY, labelMaxX = cellMaxX, labelMaxY = cellMaxY;
  bool labelBand = false;
  if (gClipToChangedArea) {
    const ChangedArea a = gChangedArea;
    if (!(a.left <= rs.clipLeft && a.top <= rs.clipTop && a.right >= rs.clipRight && a.bottom >= rs.clipBottom)) {
      const i32 left = view->originX + std::max(0, a.left - rs.clipLeft);
      const i32 top = view->originY + std::max(0, a.top - rs.clipTop);
      const i32 right = view->originX + view->width + std::min(0, a.right - rs.clipRight);
      const i32 bottom = view->originY + view->height + std::min(0, a.bottom - rs.clipBottom);
      i32 minX, minY, maxX, maxY;
      ScreenRectToCellRect(&minX, &minY, &maxX, &maxY, left, top, right, bottom);
      if (LabelsShow()) {
        // A label's box reaches half its width to either side of its cell and
        // its height up or down; a production label's drawing depends on those
        // queued before it whose boxes meet its own, one box further out.
        const i32 spaced = gMapDetail.productionLabels ? 1 : 0;
        const i32 reachX = LABEL_BOX_WIDTH / 2 + spaced * (LABEL_BOX_WIDTH + LabelSpacing::kGap);
        const i32 reachY = LABEL_BOX_HEIGHT + spaced * (LABEL_BOX_HEIGHT + LabelSpacing::kGap);
        ScreenRectToCellRect(&labelMinX, &labelMinY, &labelMaxX, &labelMaxY, left - reachX, top - reachY,
                             right + reachX, bottom + reachY);
        labelMinX = std::max(labelMinX, cellMinX);
        labelMinY = std::max(labelMinY, cellMinY);
        labelMaxX = std::min(labelMaxX, cellMaxX);
        labelMaxY = std::min(labelMaxY, cellMaxY);
        labelBand = true;
      }
      cellMinX = std::max(cellMinX, minX);
      cellMinY = std::max(cellMinY, minY);
      cellMaxX = std::min(cellMaxX, maxX);
      cellMaxY = std::min(cellMaxY, maxY);
      if (!labelBand) labelMinX = cellMaxX + 1, labelMinY = cellMaxY + 1, labelMaxX = cellMinX - 1, labelMaxY = cellMinY - 1;
      labelMinX = std::min(labelMinX, cellMinX);
      labelMinY = std::min(labelMinY, cellMinY);
      labelMaxX = std::max(labelMaxX, cellMaxX);
      labelMaxY = std::max(labelMaxY, cellMaxY);
      rs.clipLeft = std::max(rs.clipLeft, a.left);
      rs.clipTop = std::max(rs.clipTop, a.top);
      rs.clipRight = std::min(rs.clipRight, a.right);
      rs.clipBottom = std::min(rs.clipBottom, a.bottom);
    }
  }
  if (rs.clipLeft > rs.clipRight || rs.clipTop > rs.clipBottom) {
    ForgetPass();
    return 0;
  }

  ++gMapRenderCounters.passes;
  BeginPaintedCarsPass();
  DiscardDrawQueue();
  const i32 savedTick = gAnimTick, savedPrevTick = gPrevAnimTick, savedClip = gClipToChangedArea;
  gAnimTick = gMapAnimTick;
  gPrevAnimTick = gPrevMapAnimTick;
  gClipToChangedArea = 0;
  const i32 savedBottom = gChangedArea.bottom;
  if (gMeasureOnly) gChangedArea.bottom = -1;
  rs.clipIsWholeView = rs.clipLeft == screenX && rs.clipTop == screenY &&
                       rs.clipRight == static_cast<i64>(screenX) + view->width - 1 &&
                       rs.clipBottom == static_cast<i64>(screenY) + view->height - 1;
  BeginLabelPass(wholeMap && rs.clipIsWholeView);

  if (DrawsBackground()) {
    if (rs.gridColourFromTerrain) {
      ClearRect(target, rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom);
    } else {
      ClearOutsideMap();
    }
  }

  cellMinX = std::max(cellMinX, view->visMinX);
  cellMinY = std::max(cellMinY, view->visMinY);
  cellMaxX = std::min(cellMaxX, view->visMaxX);
  cellMaxY = std::min(cellMaxY, view->visMaxY);
  labelMinX = std::max(labelMinX, view->visMinX);
  labelMinY = std::max(labelMinY, view->visMinY);
  labelMaxX = std::min(labelMaxX, view->visMaxX);
  labelMaxY = std::min(labelMaxY, view->visMaxY);
  if (labelMinX <= labelMaxX && labelMinY <= labelMaxY) {
    // Cells beyond the changed area's own are visited in the same order for
    // what they queue alone (their labels), so that the queue holds what a
    // whole pass would put there.
    const u8* mask = gMapPass.mask;
    const u32* ranks = SkipRanksOf(rs.rotation);
    u32 passed = 0;  // cells facing away walked past so far
    // Only a paint pass over part of the view leaves out the ground beyond its clip.
    const bool partialClip = !rs.clipIsWholeView && !gMeasureOnly && !gPickMode;
    WalkCellDiagonals(labelMinX, labelMinY, labelMaxX, labelMaxY, rs.rotation, [&](i32 x, i32 y) {
      const size_t at = static_cast<size_t>(x) + static_cast<size_t>(y) * gMapWidth;
      const u8 m = mask[at];
      if (!(m & VIS_VISITED)) return;
      const bool whole = x >= cellMinX && x <= cellMaxX && y >= cellMinY && y <= cellMaxY &&
                         (!partialClip || GroundMeetsClip(x, y));
      if (!whole && !MayQueue(gMapCells[at])) return;
      const u32 entry = ranks[at];
      const u32 rank = entry >> kRankShift;
      const bool away = (entry & CELL_GRADIENT_SKIP) != 0;
      if (rank - (away ? 1 : 0) != passed) FlushQueued();
      DrawCellPasses(x, y, m, entry & kRankFlags, whole);
      if (away) FlushQueued();
      passed = rank;
    });
  }
  FlushDrawQueue();

  if (DrawsBackground()) {
    DrawMapEdgeWalls();
    DrawStationBoards();
  }

  gAnimTick = savedTick;
  gPrevAnimTick = savedPrevTick;
  gClipToChangedArea = savedClip;
  EndLabelPass();
  if (gMeasureOnly) gChangedArea.bottom = std::max(savedBottom, std::min(gChangedArea.bottom, rs.clipBottom));
  DiscardDrawQueue();
  ForgetPass();
  return 0;
}
