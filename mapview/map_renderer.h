// The map renderer: DrawViewport (viewport.h) paints one view of the map into
// a target surface. It brings shading and caches up to date, picks what to
// draw at the view's zoom from the detail preferences, clears what lies
// outside the map, walks the visible cells back to front in diagonals,
// hands each cell's ground to the terrain rasteriser and queues its objects
// (draw_queue.h), then draws the map-edge walls and the station boards.
//
//   DrawViewport -> ComputeDetailSwitches -> ClearOutsideMap
//                -> WalkCellDiagonals -> per cell: RasterizeCell*, object passes
//                -> FlushDrawQueue -> DrawMapEdgeWalls, DrawStationBoards
//
// The pass state lives in gRasterState (target, clip rectangle, rotation,
// shift, origin, per-cell fields), gMapPass (the view and its margins) and
// gMapDetail (the switches the rasteriser does not keep), from the pass's
// start to its end. Modes set by others around a call: gMeasureOnly,
// gAnimationPass, gQuickMapRedraw (only bridges and objects), gPickMode,
// gMapDrawSuspend; gMapAnimTick and gPrevMapAnimTick stand in for the
// real-time tick pair during the pass.
#pragma once

#include "fvn_types.h"
#include "mapview/label_spacing.h"
#include "mapview/viewport.h"

class Font;
struct Surface;

struct MapRenderPass {
  Viewport* view;
  i32 zoom;                              // the drawing zoom, 2..7
  i32 mainView;                          // the main map view (control 253)
  i32 panelView;                         // the info panel's small view (control 254)
  i32 marginX, marginTop, marginBottom;  // object margins of the vegetation pass
  const u8* mask;                        // the view's visible-cell mask
  i32 viewLeft, viewTop, viewRight, viewBottom;  // the view on the target, clamped to it
  Font* labelFont;
  Font* smallLabelFont;
  // The pass's spaced labels (draw_queue.h), the production labels.
  LabelSpacing spacedLabels;
};
extern MapRenderPass gMapPass;

// The switches of a pass that the rasteriser does not keep itself (its own
// are in gRasterState). Computed by ComputeDetailSwitches.
struct MapDetailSwitches {
  i32 depthSort;
  i32 trackDetail;
  i32 vegetationOn;
  i32 buildingsOn;
  i32 vehiclesOn;
  i32 shadowsOn;
  i32 labelsOn;
  i32 mastsOn;
  i32 gradeLabelsOn;
  i32 trackInfoOn;
  i32 flagMarkers;
  i32 productionLabels;
  i32 shortCargoNames;
  i32 objectsOn;
  i32 zoomSix;              // s = 1
  i32 unstyledPaletteSlot;  // smoke and unstyled buildings, by rotation
};
extern MapDetailSwitches gMapDetail;

// Work done by the renderer, for the benchmark.
struct MapRenderCounters {
  u64 passes;     // DrawViewport calls that drew or measured
  u64 cells;      // cells visited by the walk
  u64 quads;      // RasterizeCellQuad calls
  u64 triangles;  // RasterizeCellTriangle calls
  u64 wallColumns;
};
extern MapRenderCounters gMapRenderCounters;

// The frame step's modes around its map view refreshes, which the renderer
// reads: the map's own animation tick (one per 600 game minutes) and, during
// the measuring passes, its previous value; while gMapDrawSuspend is nonzero
// the map views draw nothing; gQuickMapRedraw has the passes draw (or
// measure) only the moving objects, so a step marks only their boxes.
extern i32 gMapAnimTick;
extern i32 gPrevMapAnimTick;
extern i32 gMapDrawSuspend;
extern i32 gQuickMapRedraw;

// The detail switches for the pass's zoom, rotation and view (gMapPass,
// gRasterState.rotation), from the preferences' detail words and the modes.
void ComputeDetailSwitches();
// Detail word k of the preferences (the i32 at byte 4k); 0 without a record.
i32 GetDetailWord(i32 k);
enum : i32 { DETAIL_WORD_BUILDINGS = 6 };  // buildings are drawn while 7 - zoom is at most this word

// Visits the cells of the inclusive rectangle back to front for the
// rotation: diagonal by diagonal, each from its left end on screen to its
// right end. The rectangle must not be empty.
template <typename Visit>
void WalkCellDiagonals(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation, Visit&& visit) {
  static constexpr i32 kStep[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  const i32 nx = x1 - x0 + 1, ny = y1 - y0 + 1;
  const i32 r = rotation & 3;
  for (i32 d = 0; d < nx + ny - 1; ++d) {
    // The diagonal's start: along one side of the rectangle, then along the next.
    i32 x, y;
    switch (r) {
      case 0: x = d < ny ? x0 : x0 + d - ny + 1, y = d < ny ? y0 + d : y1; break;
      case 1: x = d < nx ? x1 - d : x0, y = d < nx ? y0 : y0 + d - nx + 1; break;
      case 2: x = d < ny ? x1 : x1 - d + ny - 1, y = d < ny ? y1 - d : y0; break;
      default: x = d < nx ? x0 + d : x1, y = d < nx ? y1 : y1 - d + nx - 1; break;
    }
    for (; x >= x0 && x <= x1 && y >= y0 && y <= y1; x += kStep[r][0], y += kStep[r][1]) visit(x, y);
  }
}
