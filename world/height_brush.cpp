/*
 * Moves heights on the vertex grid, for the editor's brushes and for track routes. The three
 * editor functions are fixed settings of TerrainBrush, which works over a clipped square of
 * vertices. The fitting side rests on IsCornerFreeOfTrack: MatchCorners equalises two corners
 * within that rule, while LevelCornerToEdge and the two FitTrack functions choose corners for a
 * direction and then ease the slope. Functions that take check write nothing when it is set. A
 * true result means that nothing forbade the step, not that a corner was moved.
 */
#include "world/height_brush.h"

#include <cstdlib>
#include <vector>

#include "engine/geometry.h"
#include "mapview/viewport.h"
#include "world/map_cell.h"
#include "world/track_piece.h"

namespace {

i32 VertexHeight(i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].height; }

i32 CornerHeight(i32 x, i32 y, i32 corner) {
  return gHeightGrid[x + y * gVertexWidth + gCornerOffset[corner & 3]].height;
}

// Per corner, the four cells sharing its vertex and the laid directions of
// each that rest on it.
struct CornerSharer {
  i32 dx, dy;
  u8 mask;
};
// In column j the shared vertex is corner j of the listed cell, so the mask depends on the column
// alone. For corner 2 of cell (5, 5), vertex (6, 6), the row gives cells (6, 6), (5, 6), (5, 5)
// and (6, 5).
const CornerSharer kCornerSharers[4][4] = {
    {{0, 0, 0xEE}, {-1, 0, 0x77}, {-1, -1, 0xEE}, {0, -1, 0x77}},
    {{1, 0, 0xEE}, {0, 0, 0x77}, {0, -1, 0xEE}, {1, -1, 0x77}},
    {{1, 1, 0xEE}, {0, 1, 0x77}, {0, 0, 0xEE}, {1, 0, 0x77}},
    {{0, 1, 0xEE}, {-1, 1, 0x77}, {-1, 0, 0xEE}, {0, 0, 0x77}},
};

bool HasRiver(i32 x, i32 y) { return (GetMapCell(x, y)->terrain & TERRAIN_RIVER) != 0; }

// The shared rule of both matchers: heights h1 and h2 at two corners.
bool MatchCorners(i32 x1, i32 y1, i32 c1, i32 x2, i32 y2, i32 c2, i32 check) {
  const i32 h1 = CornerHeight(x1, y1, c1);
  const i32 h2 = CornerHeight(x2, y2, c2);
  // Equal heights pass even where track holds both corners. This also covers two corners that are
  // the same vertex.
  if (h1 == h2) return true;
  const bool free1 = IsCornerFreeOfTrack(x1, y1, c1);
  const bool free2 = IsCornerFreeOfTrack(x2, y2, c2);
  if (check) return free1 || free2;
  if (free1 && free2) {
    // The shift rounds down, unlike the divisions elsewhere here: heights -3 and 0 meet at -2.
    const i32 mean = (h1 + h2) >> 1;
    SetCornerHeight(x1, y1, c1, mean, false);
    SetCornerHeight(x2, y2, c2, mean, false);
  } else if (free1) {
    SetCornerHeight(x1, y1, c1, h2, false);
  } else if (free2) {
    SetCornerHeight(x2, y2, c2, h1, false);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void TerrainBrush(i32 cx, i32 cy, i32 kind, i32 radius, i32 strength) {
  if (!gHeightGrid) return;
  const i32 r = radius;
  const i32 xMin = cx - r - 1 > 0 ? cx - r - 1 : 0;
  const i32 yMin = cy - r - 1 > 0 ? cy - r - 1 : 0;
  // The ends are exclusive and reach gMapWidth + 1 and gMapHeight + 1, because the grid has one
  // vertex more than cells along a side.
  const i32 xEnd = (gMapWidth + 1 < cx + r + 2 ? gMapWidth + 1 : cx + r + 2);
  const i32 yEnd = (gMapHeight + 1 < cy + r + 2 ? gMapHeight + 1 : cy + r + 2);
  i32 target = 0;
  if (kind == BRUSH_LEVEL_CENTRE) {
    // A centre off the grid leaves the target at 0, which makes the brush act like BRUSH_LEVEL.
    if (cx >= 0 && cy >= 0 && cx <= gMapWidth && cy <= gMapHeight) target = VertexHeight(cx, cy);
    kind = BRUSH_LEVEL;
  }
  // A smoothing pass changes one ring, from the centre outward. As the copy is renewed for the
  // next pass, a ring sees the smoothed heights of the ring inside it.
  const i32 passes = kind == BRUSH_SMOOTH ? r : 1;
  // Smoothing reads a copy taken at the start of each pass, one vertex row
  // and column of margin on every side.
  std::vector<i16> copy;
  const i32 copyWidth = gMapWidth + 2;
  if (kind == BRUSH_SMOOTH && r > 0) copy.resize(static_cast<size_t>(copyWidth) * (gMapHeight + 2));
  auto copied = [&](i32 vx, i32 vy) { return static_cast<i32>(copy[vx + vy * copyWidth]); };
  for (i32 pass = 0; pass < passes; ++pass) {
    if (kind == BRUSH_SMOOTH) {
      for (i32 vy = 0; vy <= gMapHeight; ++vy)
        for (i32 vx = 0; vx <= gMapWidth; ++vx) copy[vx + vy * copyWidth] = gHeightGrid[vx + vy * gVertexWidth].height;
    }
    for (i32 vy = yMin; vy < yEnd; ++vy) {
      for (i32 vx = xMin; vx < xEnd; ++vx) {
        const i32 d = static_cast<i32>(GetDistanceF(static_cast<f32>(vx), static_cast<f32>(vy), static_cast<f32>(cx),
                                                    static_cast<f32>(cy)));
        // With radius 0 no vertex gets past this test, so the divisions by r below never meet a
        // zero.
        if (d >= r) continue;
        const i32 vertex = vx + vy * gVertexWidth;
        const i32 h = gHeightGrid[vertex].height;
        // The strength fades linearly with distance, and r / 2 rounds the later division: strength
        // 20, radius 4 and distance 1 give 62 / 4 = 15, while distance 3 gives 22 / 4 = 5.
        const i32 a = strength * (r - d) + r / 2;
        i32 next = h;
        if (kind == BRUSH_RAISE) {
          next = h + a / r;
        } else if (kind == BRUSH_LEVEL) {
          const i32 step = a / r;
          // A vertex within one step of the target lands on it, so repeated strokes settle instead
          // of swinging: with target 0 and step 15, height 40 becomes 25 and height 10 becomes 0.
          if (h > target + step) {
            next = h - step;
          } else if (h < target - step) {
            next = h + step;
          } else {
            next = target;
          }
        } else if (kind == BRUSH_SMOOTH) {
          // The outer two vertex rows and columns of the far sides stay put.
          if (d != pass || vx < 1 || vx > gMapWidth - 2 || vy < 1 || vy > gMapHeight - 2) continue;
          // The neighbour average's share in 64ths: strength 45 and radius 3 give 33 at the centre
          // and 11 in the last ring. Height 100 with average 60 and share 33 then becomes 79.
          const i32 j = strength * (r - pass) * 6 / (8 * r);
          const i32 o =
              (copied(vx - 1, vy) + copied(vx + 1, vy) + copied(vx, vy - 1) + copied(vx, vy + 1) + 2) >> 2;
          next = (o * j + h * (64 - j) + 32) >> 6;
          // The last two units are closed at once, as a small weighted step could round away to
          // nothing.
          if (std::abs(next - o) <= 2) next = o;
        } else {
          continue;
        }
        SetVertexHeight(vertex, next, false);
      }
    }
  }
  InvalidateMapCells(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1);
}

void RaiseTerrain(i32 cx, i32 cy, i32 radius, i32 amount) { TerrainBrush(cx, cy, BRUSH_RAISE, radius, amount); }

void FlattenTerrain(i32 cx, i32 cy, i32 radius) { TerrainBrush(cx, cy, BRUSH_LEVEL, radius, 20); }

void SmoothTerrain(i32 cx, i32 cy, i32 radius, i32 levelFlag) {
  if (levelFlag) {
    TerrainBrush(cx, cy, BRUSH_LEVEL_CENTRE, radius, 15);
  } else {
    TerrainBrush(cx, cy, BRUSH_SMOOTH, radius, 45);
  }
}

bool IsCornerFreeOfTrack(i32 x, i32 y, i32 corner) {
  for (const CornerSharer& sharer : kCornerSharers[corner & 3]) {
    const i32 sx = x + sharer.dx;
    const i32 sy = y + sharer.dy;
    // Cells beyond the map hold no track, so a border vertex is judged by its remaining cells.
    if (!IsCellOnMap(sx, sy)) continue;
    const TrackPiece* piece = GetCellTrackPiece(GetMapCell(sx, sy));
    if (piece && (piece->laidBits & sharer.mask)) return false;
  }
  return true;
}

bool MatchCornerPairHeights(i32 x1, i32 y1, i32 x2, i32 y2, i32 c1, i32 c2, i32 check) {
  // The two corners come last in this signature but follow their own cell in MatchCorners.
  return MatchCorners(x1, y1, c1, x2, y2, c2, check);
}

bool MatchCellCornerHeights(i32 x, i32 y, i32 a, i32 b, i32 check) { return MatchCorners(x, y, a, x, y, b, check); }

bool LevelCornerToEdge(i32 x1, i32 y1, i32 x2, i32 y2, i32 k, i32 a, i32 b, i32 check, i32 deep) {
  const i32 hk = CornerHeight(x1, y1, k);
  if (CornerHeight(x1, y1, a) == hk && CornerHeight(x1, y1, b) == hk && CornerHeight(x2, y2, a) == hk &&
      CornerHeight(x2, y2, b) == hk) {
    return true;
  }
  // Once a and b agree within both cells, reading corner a alone below stands for the whole edge.
  if (deep && !(MatchCellCornerHeights(x1, y1, a, b, check) && MatchCellCornerHeights(x2, y2, a, b, check))) {
    return false;
  }
  if (IsCornerFreeOfTrack(x1, y1, k) && !check) {
    // The mean of the corner and one height from each cell: 10, 20 and 24 give 55 / 3 = 18. A
    // corner held by track stays put and the result is still true.
    const i32 level = (CornerHeight(x1, y1, k) + CornerHeight(x1, y1, a) + CornerHeight(x2, y2, a) + 1) / 3;
    SetCornerHeight(x1, y1, k, level, false);
  }
  return true;
}

bool FitTrackCellHeights(i32 x, i32 y, i32 d, i32 check, i32 deep) {
  d &= 7;
  const i32 nx = x + gDirDX[d];
  const i32 ny = y + gDirDY[d];
  if (!IsCellOnMap(x, y) || !IsCellOnMap(nx, ny)) return false;
  if (HasRiver(x, y) || HasRiver(nx, ny)) return false;
  if (d & 1) {
    // Makes k the corner the diagonal leaves through, with a and b the corners on either side of
    // it: direction 1 gives m = 2, k = 1, a = 0 and b = 2.
    const i32 m = ((d + 3) / 2) % 4;
    return LevelCornerToEdge(x, y, nx, ny, (m + 3) % 4, (m + 2) % 4, m, check, deep);
  }
  // Edge a is the side facing d: direction 2 gives corners 1 and 2, the right side.
  const i32 a = d / 2;
  const i32 b = (a + 1) % 4;
  if (deep && !(MatchCellCornerHeights(x, y, a, b, check) &&
                MatchCellCornerHeights(x, y, (a + 2) % 4, (b + 2) % 4, check) &&
                MatchCellCornerHeights(nx, ny, a, b, check))) {
    return false;
  }
  if (!check && IsCornerFreeOfTrack(x, y, a) && IsCornerFreeOfTrack(x, y, b)) {
    // Sets the shared edge to the mean of the neighbour's far edge, this cell's rear edge and its
    // own height: 12, 0 and 30 give 43 / 3 = 14. Both corners get the same value, so the edge
    // stays level across the track.
    const i32 level = (CornerHeight(nx, ny, a) + CornerHeight(x, y, (a + 2) % 4) + CornerHeight(x, y, a) + 1) / 3;
    SetCornerHeight(x, y, a, level, false);
    SetCornerHeight(x, y, b, level, false);
  }
  return true;
}

bool FitTrackStepHeights(i32 x1, i32 y1, i32 d, i32 x2, i32 y2) {
  d &= 7;
  if (!IsCellOnMap(x1, y1) || !IsCellOnMap(x2, y2)) return false;
  if (d & 1) {
    // Picks the corner of the first cell that lies away from d and the corner of the second that
    // lies toward it: direction 1 gives corners 3 and 1.
    const i32 m = ((d + 5) / 2) % 4;
    return MatchCornerPairHeights(x1, y1, x2, y2, m, (m + 2) % 4, 0);
  }
  const i32 a = d / 2;
  // Likewise the edge of the first cell away from d, then the edge of the second toward it;
  // direction 0 gives 2, 3 and 0, 1.
  const i32 c[4] = {(a + 2) % 4, (a + 3) % 4, a, (a + 1) % 4};
  if (!MatchCellCornerHeights(x1, y1, c[0], c[1], 0) || !MatchCellCornerHeights(x2, y2, c[2], c[3], 0)) return false;
  // The two edges are joined only if none of the four corners carries track. Otherwise they stay
  // level in themselves but may differ. Heights 10, 10, 13 and 13 join at 48 >> 2 = 12.
  if (IsCornerFreeOfTrack(x1, y1, c[0]) && IsCornerFreeOfTrack(x1, y1, c[1]) && IsCornerFreeOfTrack(x2, y2, c[2]) &&
      IsCornerFreeOfTrack(x2, y2, c[3])) {
    const i32 level = (CornerHeight(x1, y1, c[0]) + CornerHeight(x1, y1, c[1]) + CornerHeight(x2, y2, c[2]) +
                       CornerHeight(x2, y2, c[3]) + 2) >>
                      2;
    for (i32 i = 0; i < 2; ++i) SetCornerHeight(x1, y1, c[i], level, false);
    for (i32 i = 2; i < 4; ++i) SetCornerHeight(x2, y2, c[i], level, false);
  }
  return true;
}
