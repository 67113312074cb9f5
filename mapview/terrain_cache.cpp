// Projection caches, shading, map edges and the dirty cell rectangles.
#include "mapview/terrain_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mapview/terrain_rasterizer.h"
#include "truncate.h"
#include "world/map_cell.h"

// Derives screen positions, texture steps, light and visibility for map cells from the height
// grid, recomputing only inside accumulated rectangles. Edits and views add cells through Merge;
// the update functions take a rectangle, clear its mark and clip it to the map before working.
// Order matters: flat flags must be current before gradients, cell shades before corner shades,
// and a rotation's vertices before its gradient records and any view's classes. Per-rotation
// caches are shared by all views turned that way, while each view has its own mask and dirty
// cells. The inverse functions turn pixels back into cells, which narrows a full reclassification.
void* gVertexCache[4] = {};
void* gCellGradientCache[4] = {};
DirtyCellRect gTerrainEdgeRect;
DirtyCellRect gShadeRect;
DirtyCellRect gRotationDirtyRect[4];
FlatGradient gFlatGradientCache[4];
i32 gEdgeMinHeight[4] = {EDGE_HEIGHT_UNKNOWN, EDGE_HEIGHT_UNKNOWN, EDGE_HEIGHT_UNKNOWN, EDGE_HEIGHT_UNKNOWN};
i32 gEdgeWallX[4][4][2];
i32 gEdgeWallY[4][4][2];
TerrainCacheCounters gTerrainCacheCounters;
u32 gRotationCacheBuilds[4] = {};

namespace {

// Map corner k of a cell is vertex (x + dx, y + dy).
constexpr i32 kCornerDX[4] = {0, 1, 1, 0};
constexpr i32 kCornerDY[4] = {0, 0, 1, 1};

void Merge(DirtyCellRect& rect, i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!rect.marked) {
    // The struct holds both x bounds before both y bounds, unlike the parameter order; a swapped
    // middle pair would still compile.
    rect = {x0, x1, y0, y1, 1};
    return;
  }
  rect.minX = std::min(rect.minX, x0);
  rect.maxX = std::max(rect.maxX, x1);
  rect.minY = std::min(rect.minY, y0);
  rect.maxY = std::max(rect.maxY, y1);
}

i32 VertexIndex(i32 vx, i32 vy) { return vx + vy * gVertexWidth; }
i32 HeightAt(i32 vx, i32 vy) { return gHeightGrid[VertexIndex(vx, vy)].height; }

// Projects the vertex at map corner m of cell (x, y) into rotation r's cache.
void CacheVertex(ProjectedVertex* cache, i32 r, i32 x, i32 y, i32 m) {
  const i32 vx = x + kCornerDX[m];
  const i32 vy = y + kCornerDY[m];
  i32 sx, sy;
  ProjectVertex(r, vx, vy, HeightAt(vx, vy), &sx, &sy);
  // Maps of at most 500 cells a side fit: x within +-32000, y within -1020..32510.
  cache[GetRotatedVertexCacheIndex(vx, vy, r)] = {static_cast<i16>(sx), static_cast<i16>(sy)};
  ++gTerrainCacheCounters.vertexProjections;
}

// Screen corners c0..c3 of cell (x, y) in rotation r's cache.
void CellCorners(i32 r, i32 x, i32 y, ProjectedVertex c[4]) {
  const auto* cache = static_cast<const ProjectedVertex*>(gVertexCache[r]);
  // Cache rows follow the screen, so in odd rotations a row runs along the map's y and has
  // gMapHeight + 1 entries. Corners come out as top, right, bottom, left.
  const i32 row = (r & 1) ? gMapHeight + 1 : gMapWidth + 1;
  const i32 index = GetRotatedVertexIndex(x, y, r);
  c[0] = cache[index];
  c[1] = cache[index + 1];
  c[2] = cache[index + row + 1];
  c[3] = cache[index + row];
}

// Slope light of one axis, every step rounded to single precision.
f32 SlopeLight(i32 s) {
  // A level axis (s = 0) gives 0.6108 * 0.8187, about 0.50. Rising s brightens up to the cap of 1;
  // from s = 31 the angle passes a quarter turn and is folded back, and steep negative s ends at
  // the 0.01 floor.
  const f32 p = static_cast<f32>(s * 0.046875);
  const f32 angle = static_cast<f32>(std::atan(static_cast<double>(p)));
  f32 a = static_cast<f32>(static_cast<double>(angle) + 0.6108202443280978);
  if (a > 1.570796325) a = static_cast<f32>(3.14159265 - a);
  f32 g = static_cast<f32>(a * 0.8186930282002028);
  if (g < 0.01) g = static_cast<f32>(0.01);
  return std::min(g, 1.0f);
}

i16 StoreStep(f32 m, double value) {
  const i32 t = TruncateToI32(value);
  // The value is m times a sine or cosine, so with m up to 10000 it fits an i16 anyway; only
  // longer vectors need saturating to avoid wrapping.
  if (m > 10000 && (t > 32766 || t < -32766)) return static_cast<i16>(t > 0 ? 32767 : -32767);
  return static_cast<i16>(t);
}

// One triangle's step pair: side vertex s, texels of corner 0, side and bottom.
void TriangleSteps(const ProjectedVertex& top, const ProjectedVertex& bottom, const ProjectedVertex& side,
                   const i32* t0, const i32* ts, const i32* tb, bool second, i16* du, i16* dv) {
  i32 d = bottom.y - top.y;
  // Top and bottom can share a y when the bottom corner's height cancels the slope of the
  // projection; 1 avoids dividing by zero.
  if (d == 0) d = 1;
  const double t = static_cast<double>(side.y - top.y) / d;
  // (u, v) is the texel distance from the top-bottom diagonal to the side vertex, taken at the
  // side vertex's y. That span is always 64 full-scale pixels, as heights never move x, so 16 * u
  // is the step per pixel with 10 fraction bits. Flat example at orientation 0: 64 - 0.5 * 64 = 32
  // texels gives 512, half a texel per pixel.
  const double u = ts[0] - (t0[0] + t * (tb[0] - t0[0]));
  const double v = ts[1] - (t0[1] + t * (tb[1] - t0[1]));
  const f32 m = 16 * static_cast<f32>(std::sqrt(u * u + v * v));
  f32 a = static_cast<f32>(std::atan2(v, u));
  // The second half's side vertex lies left of the diagonal, so half a turn negates the vector and
  // the step still runs left to right.
  if (second) a = a + 3.1415927f;
  *du = StoreStep(m, m * std::cos(static_cast<double>(a)));
  *dv = StoreStep(m, m * std::sin(static_cast<double>(a)));
}

// The view's limits and view proper in its pixel space, wide enough for any origin.
struct ViewLimits {
  i64 left, right, top, bottom;
  i64 viewLeft, viewRight, viewTop, viewBottom;
};

// Corner 1 is the cell's rightmost point and corner 3 its leftmost, whatever the heights. The
// tests depend on their order: the wide limits first, then wholly inside, then wholly outside the
// view proper, and what remains straddles its border. With viewLeft 0 at zoom 7, x1 = -291 is not
// visible, x1 = -1 is margin only and x1 = 0 with x3 = -128 is clipped if its rows meet the view.
u8 Classify(const ViewLimits& l, const ProjectedVertex c[4], i32 s) {
  const i64 x1 = c[1].x >> s, x3 = c[3].x >> s;
  if (x1 < l.left || x3 > l.right) return VIS_NOT_VISIBLE;
  const i64 y0 = c[0].y >> s, y1 = c[1].y >> s, y2 = c[2].y >> s, y3 = c[3].y >> s;
  const i64 top = std::min({y0, y1, y3});
  const i64 bottom = std::max({y1, y2, y3});
  if (top > l.bottom || bottom < l.top) return VIS_NOT_VISIBLE;
  if (x3 >= l.viewLeft && x1 <= l.viewRight && top >= l.viewTop && bottom <= l.viewBottom) return VIS_INSIDE;
  if (x1 < l.viewLeft || x3 > l.viewRight || bottom < l.viewTop || top > l.viewBottom) return VIS_MARGIN_ONLY;
  return VIS_CLIPPED;
}

void WholeMapDirty(Viewport* view) { AddViewportDirtyCells(view, 0, 0, gMapWidth - 1, gMapHeight - 1); }

}  // namespace

// Uses the same turned coordinates as ProjectVertex, as column plus row times row length; the two
// switches must stay in step. Entry 0 is the map's top corner on screen: vertex (0, 0), (W, 0),
// (W, H) or (0, H) for rotations 0 to 3.
i32 GetRotatedVertexCacheIndex(i32 vx, i32 vy, i32 r) {
  switch (r & 3) {
    case 0: return vx + vy * (gMapWidth + 1);
    case 1: return vy + (gMapWidth - vx) * (gMapHeight + 1);
    case 2: return (gMapWidth - vx) + (gMapHeight - vy) * (gMapWidth + 1);
    default: return (gMapHeight - vy) + vx * (gMapHeight + 1);
  }
}

// Turns the vertex into view axes u (right and down) and v (left and down), then projects. One
// height unit lifts a point by 2 full-scale pixels.
void ProjectVertex(i32 r, i32 vx, i32 vy, i32 h, i32* outX, i32* outY) {
  i32 u, v;
  switch (r & 3) {
    case 0: u = vx, v = vy; break;
    case 1: u = vy, v = gMapWidth - vx; break;
    case 2: u = gMapWidth - vx, v = gMapHeight - vy; break;
    default: u = gMapHeight - vy, v = vx; break;
  }
  *outX = (u - v) * 64;
  *outY = (u + v) * 32 - 2 * h;
}

// Turning the view by r makes map corner (r + k) & 3 appear at screen corner k; in rotation 1 the
// top corner is the vertex (x + 1, y).
void ProjectMapCorner(i32 r, i32 x, i32 y, i32 height, i32 k, i32* outX, i32* outY) {
  const i32 m = (r + k) & 3;
  ProjectVertex(r, x + kCornerDX[m], y + kCornerDY[m], height, outX, outY);
}

// Nothing here widens or clips the rectangle: the caller must include every cell touching a
// changed vertex, and the consumers clip to the map.
void InvalidateMapCells(i32 x0, i32 y0, i32 x1, i32 y1) {
  Merge(gTerrainEdgeRect, x0, y0, x1, y1);
  AddShadeDirtyCells(x0, y0, x1, y1);
  for (i32 r = 0; r < 4; ++r) AddRotationDirtyCells(x0, y0, x1, y1, r);
}

void AddShadeDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1) { Merge(gShadeRect, x0, y0, x1, y1); }

void AddRotationDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation) {
  Merge(gRotationDirtyRect[rotation & 3], x0, y0, x1, y1);
  for (Viewport* view = gViewportList; view; view = view->next)
    if ((view->rotation & 3) == (rotation & 3)) AddViewportDirtyCells(view, x0, y0, x1, y1);
}

void AddViewportDirtyCells(Viewport* view, i32 left, i32 top, i32 right, i32 bottom) {
  // The view keeps its rectangle in separate fields, so it is packed for Merge and unpacked again;
  // the view's dirty flag serves as the mark.
  DirtyCellRect rect = {view->dirtyMinX, view->dirtyMaxX, view->dirtyMinY, view->dirtyMaxY, view->dirty};
  Merge(rect, left, top, right, bottom);
  view->dirtyMinX = rect.minX;
  view->dirtyMaxX = rect.maxX;
  view->dirtyMinY = rect.minY;
  view->dirtyMaxY = rect.maxY;
  view->dirty = 1;
}

void RequestViewportRedraw() {
  for (Viewport* view = gViewportList; view; view = view->next) {
    FitViewportMask(view);
    view->fullRedraw = 1;
  }
}

// The mask is a malloc'd byte per cell, indexed x + y * gMapWidth, so a change of width alone
// makes the old layout useless.
void FitViewportMask(Viewport* view) {
  if (!view->registered || !gMapCells) return;
  if (view->visibleMask && view->maskWidth == gMapWidth && view->maskHeight == gMapHeight) return;
  free(view->visibleMask);
  view->visibleMask = static_cast<u8*>(malloc(static_cast<size_t>(gMapWidth) * gMapHeight));
  // Later passes may read any cell of the mask, so it must hold defined classes before the first
  // classification.
  memset(view->visibleMask, VIS_NOT_VISIBLE, static_cast<size_t>(gMapWidth) * gMapHeight);
  view->maskWidth = gMapWidth;
  view->maskHeight = gMapHeight;
  WholeMapDirty(view);
}

// Compares opposite cell sides, halved, and weights the x slope three to one. Lower numbers are
// lighter, and the result stays within 0..31. A level cell gives 31 - 15 = 16; a rise of 16 along
// x alone gives 4, a fall of 16 gives 27.
void ComputeCellShade(i32 x, i32 y) {
  const i32 h0 = HeightAt(x, y), h1 = HeightAt(x + 1, y), h2 = HeightAt(x + 1, y + 1), h3 = HeightAt(x, y + 1);
  const i32 sx = (h1 + h2 - h0 - h3) >> 1;
  const i32 sy = (h2 + h3 - h0 - h1) >> 1;
  const f32 gx = SlopeLight(sx);
  const f32 gy = SlopeLight(sy);
  const i32 shade = 31 - TruncateToI32((0.25 * gy + 0.75 * gx) * 31.99);
  GetMapCell(x, y)->shade = static_cast<u8>(shade);
  ++gTerrainCacheCounters.cellShades;
}

// Each corner takes the mean shade of the cells around its vertex, so those cells' own shades must
// be final first.
void ComputeCornerShades(i32 x, i32 y) {
  const bool inner = x > 0 && x < gMapWidth - 1 && y > 0 && y < gMapHeight - 1;
  u8 corner[4];
  for (i32 k = 0; k < 4; ++k) {
    const i32 vx = x + kCornerDX[k];
    const i32 vy = y + kCornerDY[k];
    i32 sum = 0, count = 0;
    for (i32 cy = vy - 1; cy <= vy; ++cy) {
      for (i32 cx = vx - 1; cx <= vx; ++cx) {
        if (!IsCellOnMap(cx, cy)) continue;
        sum += GetMapCell(cx, cy)->shade;
        ++count;
      }
    }
    // An inner cell has four neighbours at every corner, so the shift is exact division by four.
    // Elsewhere count may be 1 or 2, but never 0, because the cell itself is always among them.
    corner[k] = static_cast<u8>(inner ? sum >> 2 : sum / count);
    MapVertex vertex = gHeightGrid[VertexIndex(vx, vy)];
    vertex.shade = corner[k];
    gHeightGrid[VertexIndex(vx, vy)] = vertex;
  }
  MapCell* cell = GetMapCell(x, y);
  // The flag also requires the corners to match the cell's own shade, since FlatCellShade in the
  // rasteriser uses that shade in their place.
  const bool uniform = corner[0] == cell->shade && corner[1] == corner[0] && corner[2] == corner[0] &&
                       corner[3] == corner[0];
  cell->flags = static_cast<u8>(uniform ? cell->flags | CELL_UNIFORM_SHADE : cell->flags & ~CELL_UNIFORM_SHADE);
}

void UpdateFlatFlagsAndEdges() {
  i32 x0 = gTerrainEdgeRect.minX, y0 = gTerrainEdgeRect.minY, x1 = gTerrainEdgeRect.maxX, y1 = gTerrainEdgeRect.maxY;
  gTerrainEdgeRect.marked = 0;
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      const i32 h = HeightAt(x, y);
      const bool flat = HeightAt(x + 1, y) == h && HeightAt(x + 1, y + 1) == h && HeightAt(x, y + 1) == h;
      MapCell* cell = GetMapCell(x, y);
      cell->flags = static_cast<u8>(flat ? cell->flags | CELL_FLAT : cell->flags & ~CELL_FLAT);
    }
  }
  const i32 W = gMapWidth, H = gMapHeight;
  const bool reaches[4] = {y0 <= 0, x1 >= W - 1, y1 >= H - 1, x0 <= 0};
  bool any = false;
  for (i32 e = 0; e < 4; ++e) {
    gEdgeMinHeight[e] = EDGE_HEIGHT_UNKNOWN;
    if (!reaches[e]) continue;
    any = true;
    i32 lowest = EDGE_HEIGHT_UNKNOWN;
    const bool alongX = (e & 1) == 0;
    const i32 count = alongX ? W : H;
    // The whole edge is scanned, not just the changed part, because raising its former lowest
    // vertex can move the minimum anywhere. An edge of count cells has count + 1 vertices, hence
    // the inclusive bound.
    for (i32 i = 0; i <= count; ++i) {
      const i32 vx = alongX ? i : (e == 1 ? W : 0);
      const i32 vy = alongX ? (e == 0 ? 0 : H) : i;
      lowest = std::min(lowest, HeightAt(vx, vy));
    }
    gEdgeMinHeight[e] = lowest;
  }
  if (!any) return;
  // First and last edge cells of each edge.
  const i32 ends[4][4] = {{0, 0, W - 1, 0}, {W - 1, 0, W - 1, H - 1}, {W - 1, H - 1, 0, H - 1}, {0, H - 1, 0, 0}};
  for (i32 r = 0; r < 4; ++r) {
    for (i32 e = 0; e < 4; ++e) {
      if (!reaches[e]) continue;
      // Edge e runs from map corner e to e + 1, so it shows as the side starting at screen corner
      // k. Sides 1 and 2 meet at the bottom corner and face the viewer, so their level is
      // HEIGHT_MIN; the two far sides use the edge's lowest vertex. In rotation 1, edge 2 gives k
      // = 1, a near side.
      const i32 k = (e - r + 4) & 3;
      const i32 level = (k == 1 || k == 2) ? HEIGHT_MIN : gEdgeMinHeight[e];
      ProjectMapCorner(r, ends[e][0], ends[e][1], level, k, &gEdgeWallX[r][e][0], &gEdgeWallY[r][e][0]);
      ProjectMapCorner(r, ends[e][2], ends[e][3], level, (k + 1) & 3, &gEdgeWallX[r][e][1], &gEdgeWallY[r][e][1]);
    }
  }
}

void UpdateChangedTerrain() {
  if (!gShadeRect.marked) return;
  if (gTerrainEdgeRect.marked) UpdateFlatFlagsAndEdges();
  gShadeRect.marked = 0;
  i32 x0 = gShadeRect.minX, y0 = gShadeRect.minY, x1 = gShadeRect.maxX, y1 = gShadeRect.maxY;
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y)
    for (i32 x = x0; x <= x1; ++x) ComputeCellShade(x, y);
  // Needs a second pass: a corner averages cells to the right and below, which a single pass would
  // not yet have shaded.
  for (i32 y = y0; y <= y1; ++y)
    for (i32 x = x0; x <= x1; ++x) ComputeCornerShades(x, y);
}

// Needs r in 0..3, both caches of r allocated, the four corner vertices projected and CELL_FLAT
// current. It leaves the record's flags alone; BuildRotationCache sets those.
void ComputeCellGradient(i32 x, i32 y, i32 r) {
  MapCell* cell = GetMapCell(x, y);
  auto* record = static_cast<CellGradient*>(gCellGradientCache[r]) + x + y * gMapWidth;
  const i32 o = (((cell->terrain & TERRAIN_ORIENT_MASK) >> TERRAIN_ORIENT_SHIFT) + r) & 3;
  const bool flat = (cell->flags & CELL_FLAT) != 0;
  ++gTerrainCacheCounters.gradients;
  FlatGradient& shared = gFlatGradientCache[o];
  // All flat cells project to the same diamond at any height, so their steps depend only on
  // texture orientation plus view rotation.
  if (flat && shared.valid) {
    record->duDxSecond = shared.steps[0];
    record->duDxFirst = shared.steps[1];
    record->dvDxSecond = shared.steps[2];
    record->dvDxFirst = shared.steps[3];
    return;
  }
  ProjectedVertex c[4];
  CellCorners(r, x, y, c);
  const auto& first = kFirstHalfTexels[o];    // corners 0, 1, 2
  const auto& second = kSecondHalfTexels[o];  // corners 0, 2, 3
  i16 steps[4];  // CellGradient order: du second, du first, dv second, dv first
  TriangleSteps(c[0], c[2], c[1], first[0], first[1], first[2], false, &steps[1], &steps[3]);
  TriangleSteps(c[0], c[2], c[3], second[0], second[2], second[1], true, &steps[0], &steps[2]);
  if (flat) {
    // Rounding may leave a half-texel step at 511 or 512; both become 511. Over the 128 pixels of
    // a full cell width that advances 63.875 texels, short of 64.
    for (i16& s : steps) {
      if (s == 512) s = 511;
      if (s == -512) s = -511;
    }
    memcpy(shared.steps, steps, sizeof steps);
    shared.valid = 1;
  }
  record->duDxSecond = steps[0];
  record->duDxFirst = steps[1];
  record->dvDxSecond = steps[2];
  record->dvDxFirst = steps[3];
}

// Only the marked rectangle is filled, even when the caches have just been allocated, so whoever
// finds them missing must first mark the whole map, as UpdateViewportVisibility does.
void BuildRotationCache(i32 r) {
  r &= 3;
  DirtyCellRect& rect = gRotationDirtyRect[r];
  rect.marked = 0;
  ++gRotationCacheBuilds[r];
  if (!gMapCells) return;
  const size_t cells = static_cast<size_t>(gMapWidth) * gMapHeight;
  const size_t vertices = static_cast<size_t>(gMapWidth + 1) * (gMapHeight + 1);
  if (!gCellGradientCache[r]) gCellGradientCache[r] = calloc(cells, sizeof(CellGradient));
  if (!gVertexCache[r]) gVertexCache[r] = calloc(vertices, sizeof(ProjectedVertex));
  i32 x0 = rect.minX, y0 = rect.minY, x1 = rect.maxX, y1 = rect.maxY;
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  auto* cache = static_cast<ProjectedVertex*>(gVertexCache[r]);
  // Projecting only each cell's top corner writes shared vertices once. The far column, far row
  // and last corner follow: 10 by 5 cells take 50 + 5 + 10 + 1 = 66 projections, exactly 11 * 6
  // vertices.
  for (i32 y = y0; y <= y1; ++y)
    for (i32 x = x0; x <= x1; ++x) CacheVertex(cache, r, x, y, r);
  // The vertices beyond the far sides: column c at screen corner a, row e at b.
  static constexpr i32 kFar[4][2] = {{1, 3}, {3, 1}, {1, 3}, {3, 1}};
  // Which map side is far depends on the rotation: in rotation 1 the top corners cover x0 + 1 to
  // x1 + 1, leaving column x0 to add.
  const i32 c = (r == 0 || r == 3) ? x1 : x0;
  const i32 e = (r == 0 || r == 1) ? y1 : y0;
  for (i32 y = y0; y <= y1; ++y) CacheVertex(cache, r, c, y, (r + kFar[r][0]) & 3);
  for (i32 x = x0; x <= x1; ++x) CacheVertex(cache, r, x, e, (r + kFar[r][1]) & 3);
  CacheVertex(cache, r, c, e, (r + 2) & 3);
  auto* records = static_cast<CellGradient*>(gCellGradientCache[r]);
  // Runs after all projections, since a cell's corners include vertices written for its
  // neighbours.
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      ProjectedVertex q[4];
      CellCorners(r, x, y, q);
      u8 flags = 0;
      // The bottom corner lies above the top one when it is more than 32 height units higher: 33
      // units give 64 - 66 = -2. Such a cell faces away.
      if (q[2].y < q[0].y) flags |= CELL_GRADIENT_SKIP;
      // A quad needs both side corners at least 7 full-scale pixels from top and bottom, so it can
      // never also be marked for skipping.
      if (q[1].y >= q[0].y + 7 && q[3].y >= q[0].y + 7 && q[2].y - 7 >= q[1].y && q[2].y - 7 >= q[3].y)
        flags |= CELL_GRADIENT_QUAD;
      records[x + y * gMapWidth].flags = flags;
      ComputeCellGradient(x, y, r);
    }
  }
}

// Inverts ProjectVertex for one assumed height: a is u - v and g is v. At zoom 7, rotation 0 and
// height 0, pixel (64, 96) gives a = 1, g = (96 - 32) / 64 = 1 and so cell (2, 1). The zoom clamp
// keeps the divisor e above zero.
void ScreenToCellAtHeightIn(i32 zoom, i32 rotation, i32 sx, i32 sy, i32 height, i32* outX, i32* outY) {
  zoom = std::clamp(zoom, static_cast<i32>(VIEW_ZOOM_MIN), static_cast<i32>(VIEW_ZOOM_MAX));
  const i32 s = 7 - zoom;
  const i32 e = 64 >> s;
  const i32 p = zoom >= 7 ? height << (zoom - 6) : height >> (6 - zoom);
  // Division truncates toward zero, so sx = -1 and sx = 1 both give a = 0; near the origin the
  // result can be a cell off.
  const i32 a = sx / e;
  const i32 g = (sy + p - a * (32 >> s)) / e;
  const i32 W = gMapWidth, H = gMapHeight;
  switch (rotation & 3) {
    case 0: *outX = a + g, *outY = g; break;
    case 1: *outX = W - 1 - g, *outY = a + g; break;
    case 2: *outX = W - 1 - a - g, *outY = H - 1 - g; break;
    default: *outX = g, *outY = H - 1 - a - g; break;
  }
}

void ScreenToCellAtHeight(i32 sx, i32 sy, i32 height, i32* outX, i32* outY) {
  ScreenToCellAtHeightIn(gMapDrawState.zoom, gMapDrawState.rotation, sx, sy, height, outX, outY);
}

void ScreenRectToCellRectIn(i32 zoom, i32 rotation, i32* outMinX, i32* outMinY, i32* outMaxX, i32* outMaxY,
                            i32 left, i32 top, i32 right, i32 bottom) {
  // High ground is drawn further up, so a pixel may show cells nearer the viewer. In rotation 0
  // the smallest x comes from the left top at lowest height, the greatest y from the left bottom
  // at greatest height.
  const i32 points[6][3] = {{left, top, HEIGHT_MIN},     {right, top, HEIGHT_MAX},   {right, top, HEIGHT_MIN},
                            {left, bottom, HEIGHT_MAX},  {left, bottom, HEIGHT_MIN}, {right, bottom, HEIGHT_MAX}};
  // After clamping, a rectangle wholly off the map yields cells along its border, not an empty
  // range.
  i32 minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (i32 i = 0; i < 6; ++i) {
    i32 x, y;
    ScreenToCellAtHeightIn(zoom, rotation, points[i][0], points[i][1], points[i][2], &x, &y);
    minX = i ? std::min(minX, x) : x;
    minY = i ? std::min(minY, y) : y;
    maxX = i ? std::max(maxX, x) : x;
    maxY = i ? std::max(maxY, y) : y;
  }
  *outMinX = std::clamp(minX - 3, 0, std::max(gMapWidth - 1, 0));
  *outMinY = std::clamp(minY - 3, 0, std::max(gMapHeight - 1, 0));
  *outMaxX = std::clamp(maxX + 3, 0, std::max(gMapWidth - 1, 0));
  *outMaxY = std::clamp(maxY + 3, 0, std::max(gMapHeight - 1, 0));
}

void ScreenRectToCellRect(i32* outMinX, i32* outMinY, i32* outMaxX, i32* outMaxY, i32 left, i32 top, i32 right,
                          i32 bottom) {
  ScreenRectToCellRectIn(gMapDrawState.zoom, gMapDrawState.rotation, outMinX, outMinY, outMaxX, outMaxY, left, top,
                         right, bottom);
}

// The mask is fitted first because that may mark the whole map dirty, and the rotation's caches
// are rebuilt before classification reads them.
void UpdateViewportVisibility(Viewport* view) {
  if (!gMapCells || !view->registered) return;
  FitViewportMask(view);
  const i32 r = view->rotation & 3;
  const i32 zoom = std::clamp(view->zoom, static_cast<i32>(VIEW_ZOOM_MIN), static_cast<i32>(VIEW_ZOOM_MAX));
  const i32 s = 7 - zoom;
  // Caches freed under an unmarked rotation are rebuilt whole.
  if (!gVertexCache[r] || !gCellGradientCache[r]) Merge(gRotationDirtyRect[r], 0, 0, gMapWidth - 1, gMapHeight - 1);
  if (gRotationDirtyRect[r].marked) BuildRotationCache(r);
  const i32 W = gMapWidth, H = gMapHeight;
  // The box starts inside out, so growing by the first visited cell sets all four bounds.
  i32 minX = W - 1, minY = H - 1, maxX = 0, maxY = 0;
  i32 x0 = view->dirtyMinX, y0 = view->dirtyMinY, x1 = view->dirtyMaxX, y1 = view->dirtyMaxY;
  if (view->dirty && ClipRectToMap(x0, y0, x1, y1)) {
    ViewLimits l;
    l.viewLeft = view->originX;
    l.viewRight = static_cast<i64>(view->originX) + view->width - 1;
    l.viewTop = view->originY;
    l.viewBottom = static_cast<i64>(view->originY) + view->height - 1;
    // The margins are full-scale pixels scaled to the zoom: 290 becomes 72 at zoom 5.
    l.left = l.viewLeft - (290 >> s);
    l.right = l.viewRight + (290 >> s);
    l.top = l.viewTop - ((r == 2 ? 60 : 4) >> s);
    l.bottom = l.viewBottom + (360 >> s);
    u8* mask = view->visibleMask;
    auto classify = [&](i32 x, i32 y) {
      ProjectedVertex c[4];
      CellCorners(r, x, y, c);
      mask[x + y * W] = Classify(l, c, s);
      ++gTerrainCacheCounters.classifications;
    };
    auto grow = [&](i32 x, i32 y) {
      if (!(mask[x + y * W] & VIS_VISITED)) return;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    if (x0 == 0 && y0 == 0 && x1 == W - 1 && y1 == H - 1) {
      i32 cx0, cy0, cx1, cy1;
      const i32 right = static_cast<i32>(std::min<i64>(l.viewRight, INT32_MAX));
      const i32 bottom = static_cast<i32>(std::min<i64>(l.viewBottom, INT32_MAX));
      ScreenRectToCellRectIn(zoom, r, &cx0, &cy0, &cx1, &cy1, view->originX, view->originY, right, bottom);
      // Cells outside the candidate rectangle are not classified below, so their old classes must
      // be wiped. When it spans the map, every entry is overwritten anyway.
      if (cx0 != 0 || cy0 != 0 || cx1 != W - 1 || cy1 != H - 1)
        memset(mask, VIS_NOT_VISIBLE, static_cast<size_t>(W) * H);
      for (i32 y = cy0; y <= cy1; ++y)
        for (i32 x = cx0; x <= cx1; ++x) classify(x, y), grow(x, y);
    } else {
      for (i32 y = y0; y <= y1; ++y)
        for (i32 x = x0; x <= x1; ++x) classify(x, y);
      // A reclassified cell may have held the box's border, so the box can shrink; only a scan of
      // the whole mask finds the new extent.
      for (i32 y = 0; y < H; ++y)
        for (i32 x = 0; x < W; ++x) grow(x, y);
    }
    view->visMinX = minX, view->visMinY = minY, view->visMaxX = maxX, view->visMaxY = maxY;
  } else if (view->dirty) {
    view->visMinX = minX, view->visMinY = minY, view->visMaxX = maxX, view->visMaxY = maxY;
  }
  view->dirty = 0;
}
