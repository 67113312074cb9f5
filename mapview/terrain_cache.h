// What the map display precomputes about the ground, and the dirty cells
// through which changes reach it.
//
// Per view rotation r the map's vertices are projected once at full scale
// (zoom 7) into gVertexCache[r], heights included, and each cell gets a
// CellGradient record (texture steps, skip and one-quad flags) in
// gCellGradientCache[r]; views of any zoom shift these right by 7 - zoom, so
// zooming recomputes nothing and scrolling only re-classifies cells. Cell
// shades, vertex shades, flat flags and the map-edge walls live with the map.
//
//   edit -> InvalidateMapCells -> gTerrainEdgeRect, gShadeRect,
//           gRotationDirtyRect[0..3] -> each view's dirty cells
//   draw -> UpdateChangedTerrain (flat flags, edges, shades)
//        -> UpdateViewportVisibility (BuildRotationCache, then the view's mask)
//
// A rotation nobody views keeps its rectangle growing until a view turns to
// it. The caches are malloc'd on first use and live until the world code
// frees them (a world of another size, or none).
#pragma once

#include "fvn_types.h"
#include "mapview/viewport.h"

// An inclusive cell rectangle with its mark; merging into an unmarked one
// replaces it, into a marked one takes the union.
struct DirtyCellRect {
  i32 minX, maxX, minY, maxY;
  i32 marked;
};

extern DirtyCellRect gTerrainEdgeRect;        // flat flags and the map edges they touch
extern DirtyCellRect gShadeRect;              // cell and vertex shades
extern DirtyCellRect gRotationDirtyRect[4];  // vertex cache entries and gradient records

// The steps of a flat cell per texture orientation, in CellGradient order;
// filled on first need and never cleared.
struct FlatGradient {
  i32 valid;
  i16 steps[4];
};
extern FlatGradient gFlatGradientCache[4];

enum : i32 {
  EDGE_HEIGHT_UNKNOWN = 999999,
  VIS_NOT_VISIBLE = 0x40,
  VIS_MARGIN_ONLY = 0x60,
  VIS_CLIPPED = 0xE0,
  VIS_INSIDE = 0xA0,
};
// Lowest vertex height along map edge e (0: y = 0, 1: x = W, 2: y = H, 3: x = 0).
extern i32 gEdgeMinHeight[4];
// Full-scale screen points [rotation][edge][end] of the edges' ends at their wall level.
extern i32 gEdgeWallX[4][4][2];
extern i32 gEdgeWallY[4][4][2];

// Work done, for tests that check what a change recomputes.
struct TerrainCacheCounters {
  u64 vertexProjections;  // vertex cache entries written
  u64 gradients;          // CellGradient records rebuilt
  u64 classifications;    // visibility classes computed
  u64 cellShades;         // cell shades computed
};
extern TerrainCacheCounters gTerrainCacheCounters;

// Full-scale screen point of vertex (vx, vy) at height h in rotation r.
void ProjectVertex(i32 r, i32 vx, i32 vy, i32 h, i32* outX, i32* outY);
// Screen corner k of cell (x, y) in rotation r, projected at the given height.
void ProjectMapCorner(i32 r, i32 x, i32 y, i32 height, i32 k, i32* outX, i32* outY);
// Index of vertex (vx, vy) in rotation r's vertex cache.
i32 GetRotatedVertexCacheIndex(i32 vx, i32 vy, i32 r);

// Brings flat flags, edges and shades up to date while gShadeRect is marked.
void UpdateChangedTerrain();
// Rebuilds the dirty part of rotation r's caches and clears its mark.
void BuildRotationCache(i32 r);
// Counts the rebuilds of each rotation's caches, so that what is derived from
// them knows when to derive it again.
extern u32 gRotationCacheBuilds[4];
// Rebuilds the view's mask and visible box from its dirty cells (building
// its rotation's caches first when needed) and clears dirty.
void UpdateViewportVisibility(Viewport* view);
// The view's mask made for the current map size: reallocated, whole map
// dirty, when the size it was made for differs. Unregistered views are left.
void FitViewportMask(Viewport* view);

void ComputeCellShade(i32 x, i32 y);
void ComputeCornerShades(i32 x, i32 y);
void UpdateFlatFlagsAndEdges();
void ComputeCellGradient(i32 x, i32 y, i32 r);

// The cell under view pixel (sx, sy) with the ground at the height, at the
// drawing zoom and rotation (gMapDrawState); may lie off the map.
void ScreenToCellAtHeight(i32 sx, i32 sy, i32 height, i32* outX, i32* outY);
// The same at an explicit zoom 2..7 and rotation 0..3.
void ScreenToCellAtHeightIn(i32 zoom, i32 rotation, i32 sx, i32 sy, i32 height, i32* outX, i32* outY);
// The cells that may show in a rectangle of view pixels (drawing zoom and
// rotation), widened by 3 and clamped to the map.
void ScreenRectToCellRect(i32* outMinX, i32* outMinY, i32* outMaxX, i32* outMaxY, i32 left, i32 top, i32 right,
                          i32 bottom);
void ScreenRectToCellRectIn(i32 zoom, i32 rotation, i32* outMinX, i32* outMinY, i32* outMaxX, i32* outMaxY,
                            i32 left, i32 top, i32 right, i32 bottom);
