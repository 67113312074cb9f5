// The map's outline (what lies outside it is cleared) and its edge walls.
#include "mapview/map_outline.h"

#include <algorithm>
#include <climits>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "world/map_cell.h"
#include "world/world_engine.h"

namespace {

// The two front edges and their light levels, by rotation.
constexpr i32 kFrontEdges[4][2] = {{1, 2}, {3, 2}, {3, 0}, {1, 0}};
constexpr i32 kWallLight[4][2] = {{14, 18}, {6, 14}, {10, 6}, {18, 10}};

struct ClipRect {
  i32 left, top, right, bottom;
};

ClipRect PassClip() {
  const RasterState& rs = gRasterState;
  return {rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom};
}

// ClearRect of the rectangle clamped to the clip rectangle.
void ClearClamped(const ClipRect& c, i32 left, i32 top, i32 right, i32 bottom) {
  left = std::max(left, c.left);
  top = std::max(top, c.top);
  right = std::min(right, c.right);
  bottom = std::min(bottom, c.bottom);
  if (left > right || top > bottom || !gRasterState.targetSurface) return;
  ClearRect(gRasterState.targetSurface, left, top, right, bottom);
}

// The trapezoid row by row, each row clamped to the clip rectangle.
void ClearTrapezoidClamped(const ClipRect& c, i32 left, i32 leftStep, i32 right, i32 rightStep, i32 top, i32 rows) {
  if (!gRasterState.targetSurface) return;
  const i32 first = std::max(0, c.top - top);
  const i32 last = std::min(rows - 1, c.bottom - top);
  for (i32 k = first; k <= last; ++k) {
    const i32 l = std::max(left + k * leftStep, c.left);
    const i32 r = std::min(right + k * rightStep, c.right);
    if (l <= r) ClearTrapezoid(gRasterState.targetSurface, l, 0, r, 0, top + k, 1);
  }
}

i32 ToI32(i64 v) { return static_cast<i32>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

// The y at X on the line through a and b; `own` (the moving end's y) when the line is vertical.
i32 YAt(i32 X, i32 xa, i32 ya, i32 xb, i32 yb, i32 own) {
  if (xb == xa) return own;
  return ToI32(ya + static_cast<i64>(X - xa) * (yb - ya) / (xb - xa));
}

// The x at Y; `own` when the line is horizontal.
i32 XAt(i32 Y, i32 xa, i32 ya, i32 xb, i32 yb, i32 own) {
  if (yb == ya) return own;
  return ToI32(xa + static_cast<i64>(Y - ya) * (xb - xa) / (yb - ya));
}

// Moves the outside point (mx, my) along the line from the inside point (fx, fy)
// onto the rectangle side it leaves through.
void MoveOntoRect(i32 fx, i32 fy, i32& mx, i32& my, i32 left, i32 top, i32 right, i32 bottom) {
  const i32 X = fx < mx ? right : left;
  const i32 y = YAt(X, fx, fy, mx, my, my);
  if (y >= top && y <= bottom) {
    mx = X, my = y;
  } else {
    const i32 Y = fy < my ? bottom : top;
    mx = XAt(Y, fx, fy, mx, my, mx), my = Y;
  }
}

bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// The full-scale edge point shifted and offset to the target.
void EdgePoint(i32 r, i32 e, i32 end, i32* x, i32* y) {
  const RasterState& rs = gRasterState;
  *x = rs.originX + (gEdgeWallX[r][e][end] >> rs.shift);
  *y = rs.originY + (gEdgeWallY[r][e][end] >> rs.shift);
}

// Step 1 of an edge: the band beyond its starting corner. True when the band
// covered the whole rectangle (which is then cleared).
bool ClearBand(const ClipRect& c, i32 q, i32 r, i32 e, i32 x0, i32 y0) {
  switch (q) {
    case 0: {
      i32 px, py;
      EdgePoint(r, (e + 3) & 3, 1, &px, &py);
      const i32 t = std::max(y0, py + 2);
      if (t < c.top) return false;
      if (t >= c.bottom) break;
      ClearClamped(c, c.left, c.top, c.right, t);
      return false;
    }
    case 1:
      if (x0 > c.right) return false;
      if (x0 <= c.left) break;
      ClearClamped(c, x0, c.top, c.right, c.bottom);
      return false;
    case 2:
      if (y0 > c.bottom) return false;
      if (y0 <= c.top) break;
      ClearClamped(c, c.left, y0, c.right, c.bottom);
      return false;
    default:
      if (x0 < c.left) return false;
      if (x0 >= c.right) break;
      ClearClamped(c, c.left, c.top, x0, c.bottom);
      return false;
  }
  ClearClamped(c, c.left, c.top, c.right, c.bottom);
  return true;
}

// Step 2 of an edge after a result 0: the rectangles R1, R2 and the trapezoid.
void ClearBeside(const ClipRect& c, i32 q, i32 x0, i32 y0, i32 x1, i32 y1, i32 cx0, i32 cy0, i32 cx1, i32 cy1) {
  switch (q) {
    case 0:
      if (cy0 != y0 && cx0 == c.left) ClearClamped(c, c.left, std::max(c.top, y0), c.right, cy0 - 1);
      if (cx1 != x1 && cy1 == c.bottom) ClearClamped(c, cx1 + 1, cy0, std::min(x1, c.right), c.bottom);
      ClearTrapezoidClamped(c, cx0, 2, cx1, 0, cy0, cy1 - cy0 + 1);
      break;
    case 1:
      if (cx0 != x0 && cy0 == c.top) ClearClamped(c, cx0 + 1, c.top, std::min(x0, c.right), c.bottom);
      // Leaving through the left side, the rows below the exit lie wholly right of the edge.
      if (cy1 != y1 && cx1 == c.left) ClearClamped(c, c.left, cy1 + 1, c.right, std::min(y1, c.bottom));
      ClearTrapezoidClamped(c, cx0, -2, cx0, 0, cy0, cy1 - cy0 + 1);
      break;
    case 2:
      if (cy0 != y0 && cx0 == c.right) ClearClamped(c, c.left, cy0 + 1, c.right, std::min(y0, c.bottom));
      if (cx1 != x1 && cy1 == c.top) ClearClamped(c, std::max(x1, c.left), c.top, cx1 - 1, cy0);
      ClearTrapezoidClamped(c, cx1, 0, cx1, 2, cy1, cy0 - cy1 + 1);
      break;
    default:
      if (cx0 != x0 && cy0 == c.bottom) ClearClamped(c, std::max(x0, c.left), c.top, cx0 - 1, c.bottom);
      if (cy1 != y1 && cx1 == c.right) ClearClamped(c, cx0, std::max(c.top, y1), cx1, cy1 - 1);
      ClearTrapezoidClamped(c, cx0, 0, cx1, -2, cy1, cy0 - cy1 + 1);
      break;
  }
}

// A wall bank's frame at the pass's level: a raw 8-bit square of 128 >> L texels.
const Surface* WallFrame(i32 bank, i32 entry) {
  ImageBank* b = gTemBanks[bank];
  return b ? GetSquareTextureFrame(b->GetEntry(entry), gRasterState.shift, WALL_TEXTURE_SIDE) : nullptr;
}

struct WallImages {
  const Surface* frame[WALL_BANKS][2];
  const void* table[WALL_BANKS][2];
};

// Every bank's two frames and their tables for the light level; false when one is missing.
bool GetWallImages(i32 light, WallImages* out) {
  for (i32 b = 0; b < WALL_BANKS; ++b) {
    for (i32 e = 0; e < 2; ++e) {
      out->frame[b][e] = WallFrame(b, e);
      ImageEntry* entry = gTemBanks[b] ? gTemBanks[b]->GetEntry(e) : nullptr;
      PaletteSet* set = entry ? entry->paletteSet : nullptr;
      if (!out->frame[b][e] || !set || set->GetTablePixelBytes() != (gEightBitMode ? 1 : 2)) return false;
      out->table[b][e] = set->GetTable(light);
      if (!out->table[b][e]) return false;
    }
  }
  return true;
}

// Where a wall column stands in its banks: bank, frame, texel row (16.16) and step per pixel.
struct WallCursor {
  const WallImages* w;
  i32 entry;
  i32 bank;
  const Surface* f;
  i32 row, step;

  void Start(i32 b) {
    bank = b;
    f = w->frame[bank][entry];
    row = (f->width - 1) << 16;
    step = (1 << 16) << gRasterState.shift >> f->zoom;
  }
  void Advance() {
    row -= step;
    if (row < 0) Start(std::min(bank + 1, WALL_BANKS - 1));
  }
  // n pixels at once, bank by bank.
  void Skip(i64 n) {
    while (n > 0) {
      const i64 left = row / step + 1;  // pixels until this image is used up
      if (n < left) {
        row -= static_cast<i32>(n) * step;
        return;
      }
      n -= left;
      if (bank == WALL_BANKS - 1) n %= ((f->width - 1) << 16) / step + 1;
      Start(std::min(bank + 1, WALL_BANKS - 1));
    }
  }
};

// One screen column of a wall: from the foot row up to the top row.
template <typename P>
void DrawWallColumn(const WallImages& w, i32 entry, i32 x, i32 top, i32 foot, i32 u) {
  const RasterState& rs = gRasterState;
  WallCursor cur{&w, entry, 0, nullptr, 0, 0};
  cur.Start(0);
  i32 y = foot;
  if (y > rs.clipBottom) {
    cur.Skip(static_cast<i64>(y) - rs.clipBottom);
    y = rs.clipBottom;
  }
  P* pixels = static_cast<P*>(rs.targetPixels);
  for (const i32 stop = std::max(top, rs.clipTop); y >= stop; --y) {
    const i32 side = cur.f->width;
    const u8 texel = static_cast<const u8*>(cur.f->pixels)[(cur.row >> 16) * side + ((u >> cur.f->zoom) & (side - 1))];
    // Only the lowest bank has transparent texels.
    if (texel != 0 || cur.bank != 0) {
      pixels[static_cast<size_t>(y) * rs.targetWidth + x] = static_cast<const P*>(w.table[cur.bank][entry])[texel];
    }
    cur.Advance();
  }
}

// The wall under one edge cell between its edge vertices a and b.
template <typename P>
void DrawWallCell(const WallImages& w, i32 r, i32 cellX, i32 cellY, i32 ax, i32 ay, i32 bx, i32 by) {
  const RasterState& rs = gRasterState;
  const auto* cache = static_cast<const ProjectedVertex*>(gVertexCache[r]);
  i32 pt[2][2], pf[2][2];
  const i32 vx[2] = {ax, bx}, vy[2] = {ay, by};
  for (i32 k = 0; k < 2; ++k) {
    const ProjectedVertex p = cache[GetRotatedVertexCacheIndex(vx[k], vy[k], r)];
    pt[k][0] = rs.originX + (p.x >> rs.shift);
    pt[k][1] = rs.originY + (p.y >> rs.shift) + 1;
    i32 fx, fy;
    ProjectVertex(r, vx[k], vy[k], WALL_FOOT_HEIGHT, &fx, &fy);
    pf[k][0] = rs.originX + (fx >> rs.shift);
    pf[k][1] = rs.originY + (fy >> rs.shift) + 1;
  }
  const i32 l = pt[0][0] <= pt[1][0] ? 0 : 1;
  const i32 x0 = pt[l][0], x1 = pt[1 - l][0];
  if (x1 <= x0) return;
  const i32 span = x1 - x0;
  const i32 entry = ((cellX + cellY) >> 1) & 1;
  const i32 u0 = 64 * ((cellX + cellY) & 1);
  const i64 topStep = (static_cast<i64>(pt[1 - l][1] - pt[l][1]) << 16) / span;
  const i64 footStep = (static_cast<i64>(pf[1 - l][1] - pf[l][1]) << 16) / span;
  for (i32 c = 0; c < span; ++c) {
    const i32 x = x0 + c;
    if (x < rs.clipLeft || x > rs.clipRight) continue;
    const i32 top = static_cast<i32>(((static_cast<i64>(pt[l][1]) << 16) + c * topStep) >> 16);
    const i32 foot = static_cast<i32>(((static_cast<i64>(pf[l][1]) << 16) + c * footStep) >> 16);
    ++gMapRenderCounters.wallColumns;
    DrawWallColumn<P>(w, entry, x, top, foot, u0 + (c << rs.shift));
  }
}

template <typename P>
void DrawWall(const WallImages& w, i32 r, i32 e) {
  const i32 W = gMapWidth, H = gMapHeight;
  const bool alongX = (e & 1) == 0;
  const i32 count = alongX ? W : H;
  for (i32 i = 0; i < count; ++i) {
    switch (e) {
      case 0:
        DrawWallCell<P>(w, r, i, 0, i, 0, i + 1, 0);
        break;
      case 1:
        DrawWallCell<P>(w, r, W - 1, i, W, i, W, i + 1);
        break;
      case 2:
        DrawWallCell<P>(w, r, i, H - 1, i, H, i + 1, H);
        break;
      default:
        DrawWallCell<P>(w, r, 0, i, 0, i, 0, i + 1);
        break;
    }
  }
}

}  // namespace

void GetFrontWalls(i32 rotation, i32 edges[2], i32 lightLevels[2]) {
  for (i32 k = 0; k < 2; ++k) {
    edges[k] = kFrontEdges[rotation & 3][k];
    lightLevels[k] = kWallLight[rotation & 3][k];
  }
}

i32 ClipSegmentToRect(i32& x0, i32& y0, i32& x1, i32& y1, i32 left, i32 top, i32 right, i32 bottom, i32 mapLeft) {
  const i32 ey0 = y0, ey1 = y1;
  auto fill = [&]() {
    x0 = left;
    x1 = right;
    y0 = std::max(top, std::min(ey0, ey1));
    y1 = std::min(bottom, std::max(ey0, ey1));
    return CLIP_SEGMENT_FILL;
  };
  if ((y0 < top && y1 < top) || (y0 > bottom && y1 > bottom)) return CLIP_SEGMENT_NOTHING;
  if (x0 < left && x1 < left) return mapLeft ? fill() : CLIP_SEGMENT_NOTHING;
  if (x0 > right && x1 > right) return mapLeft ? CLIP_SEGMENT_NOTHING : fill();
  const bool startIn = Inside(x0, y0, left, top, right, bottom);
  const bool endIn = Inside(x1, y1, left, top, right, bottom);
  if (startIn && endIn) return CLIP_SEGMENT_INSIDE;
  if (endIn) {
    MoveOntoRect(x1, y1, x0, y0, left, top, right, bottom);
    return CLIP_SEGMENT_INSIDE;
  }
  if (!startIn) {
    const i32 X = x0 < x1 ? left : right;
    const i32 y = YAt(X, x0, y0, x1, y1, y0);
    if (y >= top && y <= bottom) {
      x0 = X, y0 = y;
    } else {
      const i32 Y = y0 < y1 ? top : bottom;
      const i32 x = XAt(Y, x0, y0, x1, y1, x0);
      if (x > right) return mapLeft ? CLIP_SEGMENT_NOTHING : fill();
      if (x < left) return mapLeft ? fill() : CLIP_SEGMENT_NOTHING;
      x0 = x, y0 = Y;
    }
  }
  MoveOntoRect(x0, y0, x1, y1, left, top, right, bottom);
  return CLIP_SEGMENT_INSIDE;
}

void ClearOutsideMap() {
  const ClipRect c = PassClip();
  if (c.left > c.right || c.top > c.bottom || !gMapCells) return;
  const i32 r = gRasterState.rotation & 3;
  for (i32 e = 0; e < 4; ++e) {
    const i32 q = (e - r + 4) & 3;
    i32 x0, y0, x1, y1;
    EdgePoint(r, e, 0, &x0, &y0);
    EdgePoint(r, e, 1, &x1, &y1);
    const i32 dy = (q == 1 || q == 2) ? -2 : 2;
    y0 += dy;
    y1 += dy;
    if (ClearBand(c, q, r, e, x0, y0)) return;
    i32 cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    const i32 result = ClipSegmentToRect(cx0, cy0, cx1, cy1, c.left, c.top, c.right, c.bottom, q <= 1);
    if (result == CLIP_SEGMENT_NOTHING) continue;
    if (result == CLIP_SEGMENT_FILL) {
      ClearClamped(c, cx0, cy0, cx1, cy1);
      continue;
    }
    ClearBeside(c, q, x0, y0, x1, y1, cx0, cy0, cx1, cy1);
  }
}

void DrawMapEdgeWalls() {
  const RasterState& rs = gRasterState;
  const i32 r = rs.rotation & 3;
  if (!gMapCells || !gVertexCache[r] || !rs.targetPixels) return;
  for (i32 k = 0; k < 2; ++k) {
    WallImages images;
    if (!GetWallImages(kWallLight[r][k], &images)) continue;
    if (gEightBitMode) {
      DrawWall<u8>(images, r, kFrontEdges[r][k]);
    } else {
      DrawWall<u16>(images, r, kFrontEdges[r][k]);
    }
  }
}
