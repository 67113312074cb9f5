/*
 * Converts between map cells and view pixels, and keeps the picture banks of the rotations on show
 * loaded. The flat functions compute positions from cell numbers alone, while the exact ones read
 * corner positions from the per-rotation vertex cache through GetCellQuad and interpolate between
 * them. Going from full scale to a view pixel means shifting right by 7 minus the zoom first and
 * subtracting the view's origin second. The exact pick keeps one remembered answer for all its
 * callers. Bank loading keeps a flag per rotation, so ReloadRotationImages has to run again after
 * views or their rotations change.
 */
#include "world/projection.h"

#include <cstdio>

#include "engine/data_pack.h"
#include "engine/geometry.h"
#include "engine/image_bank.h"
#include "engine/preferences.h"
#include "sim/rolling_stock.h"
#include "world/shared_banks.h"
#include "world/world_tables.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/track_piece.h"

namespace {

// The last exact pick: its eight inputs and its answer.
struct PickCache {
  bool valid;
  i32 zoom, originX, originY, width, height, rotation, x, y;
  i32 cellX, cellY;
  // A miss is remembered too, as false with cell (-1, -1).
  bool found;
};
PickCache gPickCache;

// Null for a rotation out of range or one whose cache does not exist, so callers test the result.
const ProjectedVertex* GetVertexCache(i32 rotation) {
  if (rotation < 0 || rotation > 3) return nullptr;
  return static_cast<const ProjectedVertex*>(gVertexCache[rotation]);
}

// Turns a sub-unit point of a cell into the cell as drawn at the rotation.
void TurnSubUnits(i32 rotation, i32* u, i32* v) {
  // Both inputs are copied first because each output depends on the other's old value. At rotation
  // 1, (10, 20) becomes (20, 53).
  const i32 a = *u;
  const i32 b = *v;
  switch (rotation) {
    case 1: *u = b, *v = 63 - a; break;
    case 2: *u = 63 - a, *v = 63 - b; break;
    case 3: *u = 63 - b, *v = a; break;
    default: break;
  }
}

// Whether direction d points toward the viewer at the rotation.
bool FacesViewer(i32 rotation, i32 d) {
  // Four neighbouring directions face the viewer, and each quarter turn moves them on by two:
  // 2..5, 4..7, then 6, 7, 0, 1, then 0..3.
  switch (rotation & 3) {
    case 0: return d >= 2 && d <= 5;
    case 1: return d >= 4;
    case 2: return d <= 1 || d >= 6;
    default: return d <= 3;
  }
}

}  // namespace

bool GetCellQuad(i32 rotation, i32 x, i32 y, ProjectedQuad* quad) {
  const ProjectedVertex* cache = GetVertexCache(rotation);
  if (!cache || !IsCellOnMap(x, y)) return false;
  // A line of vertices has one more entry than the cells along it, and odd rotations swap the
  // map's sides. On a map 100 wide at rotation 0 the row is 101, so the corners are index, +1,
  // +102 and +101.
  const i32 row = (rotation & 1) ? gMapHeight + 1 : gMapWidth + 1;
  const i32 index = GetRotatedVertexIndex(x, y, rotation);
  quad->p[0] = cache[index];
  quad->p[1] = cache[index + 1];
  quad->p[2] = cache[index + row + 1];
  quad->p[3] = cache[index + row];
  return true;
}

i32 ProjectCellPoint(Viewport* view, i32 cellX, i32 cellY, i32 u, i32 v, i32* x, i32* y) {
  const i32 U = cellX * 64 + u;
  const i32 V = cellY * 64 + v;
  // F and G are U and V counted from the opposite map edges; the minus 1 keeps them within 0 to
  // size * 64 - 1.
  const i32 F = gMapWidth * 64 - U - 1;
  const i32 G = gMapHeight * 64 - V - 1;
  switch (view->rotation & 3) {
    case 0:
      *x = U - V;
      *y = (U + V) / 2;
      break;
    case 1:
      *x = V - F;
      *y = (V + F) / 2;
      break;
    case 2:
      *x = F - G;
      *y = (F + G) / 2;
      break;
    default:
      *x = G - U;
      *y = (G + U) / 2;
      break;
  }
  return *y;
}

bool PickCellAtScreenFlat(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY) {
  const i32 a = x + view->originX;
  const i32 b = 2 * (y + view->originY);
  // Since x is U - V and 2y is U + V, the sum is 2U and the difference 2V, and at zoom 7 a cell is
  // 128 of either. Pixel (64, 96) with a zero origin gives 256 >> 7 = 2 and 128 >> 7 = 1. Shifting
  // rounds down where division would round toward zero, so a point just off the map gives -1 and
  // not cell 0.
  const i32 p = (a + b) >> view->zoom;
  const i32 q = (b - a) >> view->zoom;
  switch (view->rotation & 3) {
    case 0:
      *cellX = p, *cellY = q;
      break;
    case 1:
      *cellX = gMapWidth - q - 1, *cellY = p;
      break;
    case 2:
      *cellX = gMapWidth - p - 1, *cellY = gMapHeight - q - 1;
      break;
    default:
      *cellX = q, *cellY = gMapHeight - p - 1;
      break;
  }
  return IsCellOnMap(*cellX, *cellY);
}

namespace {

// Whether view pixel (u, v), in projected space at the zoom, lies inside
// the cell's quad shifted to the zoom.
bool QuadHolds(const ProjectedQuad& quad, i32 shift, i32 u, i32 v) {
  const i32 p0x = quad.p[0].x >> shift, p0y = quad.p[0].y >> shift;
  const i32 p2y = quad.p[2].y >> shift;
  const i32 p2x = quad.p[2].x >> shift;
  i32 sx, sy;
  // Only the half of the diamond on the pixel's side matters: its side corner is P3 to the left of
  // the top corner, otherwise P1.
  if (u < p0x) {
    sx = quad.p[3].x >> shift, sy = quad.p[3].y >> shift;
    if (sx > u) return false;
  } else {
    sx = quad.p[1].x >> shift, sy = quad.p[1].y >> shift;
    if (u > sx) return false;
  }
  if ((v < p0y && v < sy) || (v > p2y && v > sy)) return false;
  // Finds where the upper and lower edges cross the pixel's column. Both are measured from the top
  // corner's column, which relies on the bottom corner sharing it. For corners (0, 0), (64, 32),
  // (0, 64), (-64, 32) and u = 32, the edges lie at 16 and 48. Both ends count as inside, so
  // neighbours can both hold an edge pixel and the search order decides.
  const double top = p0y + static_cast<double>(sy - p0y) / (sx - p0x) * (u - p0x);
  const double bottom = p2y + static_cast<double>(sy - p2y) / (sx - p2x) * (u - p0x);
  return top <= v && v <= bottom;
}

}  // namespace

bool PickCellAtScreenExact(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY) {
  PickCache& c = gPickCache;
  if (c.valid && c.zoom == view->zoom && c.originX == view->originX && c.originY == view->originY &&
      c.width == view->width && c.height == view->height && c.rotation == view->rotation && c.x == x && c.y == y) {
    *cellX = c.cellX;
    *cellY = c.cellY;
    return c.found;
  }
  // Stored as a miss before the search, so an unsuccessful pick is not searched again for the same
  // inputs.
  c = PickCache{true, view->zoom, view->originX, view->originY, view->width, view->height, view->rotation,
                x,    y,          -1,            -1,           false};
  const i32 rotation = view->rotation;
  if (GetVertexCache(rotation) && gMapCells) {
    const i32 shift = 7 - view->zoom;
    const i32 u = x + view->originX;
    const i32 v = y + view->originY;
    i32 x0 = view->visMinX, y0 = view->visMinY, x1 = view->visMaxX, y1 = view->visMaxY;
    if (ClipRectToMap(x0, y0, x1, y1)) {
      // Front to back: rows and columns nearest the viewer first.
      const bool rowsDown = rotation == 0 || rotation == 1;
      const bool columnsDown = rotation == 0 || rotation == 3;
      for (i32 ry = 0; ry <= y1 - y0 && !c.found; ++ry) {
        const i32 cy = rowsDown ? y1 - ry : y0 + ry;
        for (i32 rx = 0; rx <= x1 - x0; ++rx) {
          const i32 cx = columnsDown ? x1 - rx : x0 + rx;
          // Cells without the ground flag cannot be picked; with no mask every cell in the range
          // is tested.
          if (view->visibleMask && !(view->visibleMask[cx + cy * gMapWidth] & VIS_GROUND)) continue;
          ProjectedQuad quad;
          // The first hit wins and ends both loops, so a raised cell in front hides the ones
          // behind it.
          if (GetCellQuad(rotation, cx, cy, &quad) && QuadHolds(quad, shift, u, v)) {
            c.cellX = cx;
            c.cellY = cy;
            c.found = true;
            break;
          }
        }
      }
    }
  }
  *cellX = c.cellX;
  *cellY = c.cellY;
  return c.found;
}

bool PickCellAtScreen(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY, i32 exact) {
  if (exact) return PickCellAtScreenExact(view, x, y, cellX, cellY);
  return PickCellAtScreenFlat(view, x, y, cellX, cellY);
}

void ProjectQuadPoint(const ProjectedQuad* quad, i32 u, i32 v, i32* x, i32* y) {
  const double s = u / 64.0;
  const double t = v / 64.0;
  const ProjectedVertex* p = quad->p;
  // This is the step along v, blended between the left edge P0-P3 and the right edge P1-P2; the
  // step along u is added below. In a flat quad with corners (0, 0), (64, 32), (0, 64), (-64, 32),
  // point (32, 32) gets (32, 16) from u and (-32, 16) from v, giving (0, 32).
  const f32 tx = static_cast<f32>(t * ((1 - s) * (p[3].x - p[0].x) + s * (p[2].x - p[1].x)));
  const f32 ty = static_cast<f32>(t * ((1 - s) * (p[3].y - p[0].y) + s * (p[2].y - p[1].y)));
  *x = TruncateToI32(p[0].x + s * (p[1].x - p[0].x) + static_cast<double>(tx));
  *y = TruncateToI32(p[0].y + s * (p[1].y - p[0].y) + static_cast<double>(ty));
}

void ProjectRotatedQuadPoint(i32 rotation, const ProjectedQuad* quad, i32 u, i32 v, i32* x, i32* y) {
  if (rotation < 0 || rotation > 3) return;
  TurnSubUnits(rotation, &u, &v);
  ProjectQuadPoint(quad, u, v, x, y);
}

bool ProjectCellGroundCentre(const Viewport* view, i32 x, i32 y, i32* px, i32* py) {
  ProjectedQuad quad;
  // The null test must come first, and the zoom range keeps the later shift by 7 - zoom valid.
  if (!view || view->zoom < VIEW_ZOOM_MIN || view->zoom > VIEW_ZOOM_MAX || !GetCellQuad(view->rotation, x, y, &quad))
    return false;
  i32 fx, fy;
  ProjectQuadPoint(&quad, 32, 32, &fx, &fy);  // the middle of the quad whatever the rotation
  const i32 shift = 7 - view->zoom;
  *px = (fx >> shift) - view->originX;
  *py = (fy >> shift) - view->originY;
  return true;
}

void ProjectBridgePoint(i32 u, i32 v, i32* x, i32* y, i32 rotate) {
  const MapDrawState& draw = gMapDrawState;
  const i32 rotation = draw.rotation & 3;
  if (rotate) TurnSubUnits(rotation, &u, &v);
  i32 endX = draw.cellX;
  i32 endY = draw.cellY;
  const TrackPiece* piece = IsCellOnMap(endX, endY) ? GetCellTrackPiece(GetMapCell(endX, endY)) : nullptr;
  // Walk toward the viewer along the bridge; a bridge is never longer than the map.
  for (i32 steps = 0; piece && steps < gMapWidth + gMapHeight; ++steps) {
    // Previewed track counts like laid track, so a bridge still being planned is followed as well.
    const i32 bits = piece->laidBits | piece->previewBits;
    piece = nullptr;
    for (i32 d = 0; d < 8; ++d) {
      if (!(bits & (1 << d)) || !FacesViewer(rotation, d)) continue;
      const i32 nx = endX + gDirDX[d];
      const i32 ny = endY + gDirDY[d];
      if (nx < 0 || ny < 0 || nx > gMapWidth - 2 || ny > gMapHeight - 2) continue;
      if (!(GetMapCell(nx, ny)->cover & COVER_BRIDGE)) continue;
      // Taken from the old end before it moves: the end advances one cell, while the next piece is
      // read two cells on. If that cell is off the map, piece stays null and the walk stops.
      const i32 fx = endX + 2 * gDirDX[d];
      const i32 fy = endY + 2 * gDirDY[d];
      endX = nx;
      endY = ny;
      if (IsCellOnMap(fx, fy)) piece = GetCellTrackPiece(GetMapCell(fx, fy));
      break;
    }
  }
  // Zeroed because GetCellQuad leaves it untouched on failure, which then projects to (0, 0).
  ProjectedQuad quad = {};
  GetCellQuad(rotation, endX, endY, &quad);
  // The base is the front corner of the end cell, which is why the last step subtracts 64, a flat
  // cell's height, to count u and v from the top corner.
  ProjectQuadPoint(&quad, 63, 63, x, y);
  // Steps back from the end cell to the drawn one on flat ground, keeping the end's height. At
  // rotation 0, an end two cells further along x gives dx = -2, moving the point by (-128, -64).
  const i32 dx = draw.cellX - endX;
  const i32 dy = draw.cellY - endY;
  switch (rotation) {
    case 0: *x += (dx - dy) * 64, *y += (dx + dy) * 32; break;
    case 1: *x += (dy + dx) * 64, *y += (dy - dx) * 32; break;
    case 2: *x += (dy - dx) * 64, *y += (-dx - dy) * 32; break;
    default: *x += (-dx - dy) * 64, *y += (dx - dy) * 32; break;
  }
  *x += TruncateToI32((u / 64.0 - v / 64.0) * 64);
  *y += TruncateToI32((u / 64.0 + v / 64.0) * 32 - 64);
}

i32 PickCellSector(Viewport* view, i32 cellX, i32 cellY, i32 x, i32 y) {
  ProjectedQuad quad;
  // The pointer is scaled up instead of the quad down, so no corner precision is lost; at zoom 5
  // the factor is 4.
  if (!GetCellQuad(view->rotation, cellX, cellY, &quad)) return 0;
  // The pointer at full scale.
  const f32 scale = static_cast<f32>(1 << (7 - view->zoom));
  const f32 px = (x + view->originX) * scale;
  const f32 py = (y + view->originY) * scale;
  auto along = [&](i32 from, i32 to, f32 f, f32* ox, f32* oy) {
    *ox = quad.p[from].x + f * (quad.p[to].x - quad.p[from].x);
    *oy = quad.p[from].y + f * (quad.p[to].y - quad.p[from].y);
  };
  auto above = [&](i32 a0, i32 a1, f32 fa, i32 b0, i32 b1, f32 fb) {
    f32 x1, y1, x2, y2;
    along(a0, a1, fa, &x1, &y1);
    along(b0, b1, fb, &x2, &y2);
    return IsPointAboveLine(px, py, x1, y1, x2, y2) != 0;
  };
  // Each line joins quarter points on opposite edges. Corners run round the quad, so equal
  // fractions lie diagonally opposite, and on a flat cell all four lines cross at the centre,
  // cutting it into eight sectors.
  const bool a = above(0, 1, 0.25f, 2, 3, 0.25f);
  const bool b = above(0, 1, 0.75f, 2, 3, 0.75f);
  const bool c = above(1, 2, 0.25f, 3, 0, 0.25f);
  const bool d = above(1, 2, 0.75f, 3, 0, 0.75f);
  // Going round the centre changes one test at a time: all true is 7, then a, b, c and d turn
  // false for 0 to 3, and a and b turn true again for 4 and 5. Everything else, including only d
  // false, is 6.
  if (a && b && c && d) return 7;
  if (!a) {
    if (b && c && d) return 0;
    if (!b && c && d) return 1;
    if (!b && !c && d) return 2;
    if (!b && !c && !d) return 3;
  } else {
    if (!b && !c && !d) return 4;
    if (b && !c && !d) return 5;
  }
  return 6;
}

namespace {

// Set while a rotation holds its banks, so acquiring and releasing stay paired however many views
// share it.
bool gRotationLoaded[4];
const char kStationStyleLetters[] = "VCMTBK";

// Shared map banks of rotation r are r plus these.
const i32 kRotationSharedBanks[5] = {28, 18, 39, 50, 54};

void LoadRotationBanks(i32 r) {
  for (i32 base : kRotationSharedBanks) AcquireSharedImageBank(r + base);
  char name[32];
  for (i32 kind = 1; kind < kCoverKindCount; ++kind) {
    const char* stem = gCoverStems[kind];
    // A bank may still be held from an earlier use of the rotation, since releasing can keep it;
    // it is not acquired twice.
    if (!stem || !*stem || gCoverBanks[kind][r]) continue;
    snprintf(name, sizeof name, "%s%d.imb", stem, r + 1);
    gCoverBanks[kind][r] = AcquireImageBank(name);
  }
  for (BuildingType& type : gBuildingTypes) {
    for (i32 style = 0; style < 6; ++style) {
      if (type.imageRefs[style] == 0 || type.imageBanks[r][style]) continue;
      FormatBuildingBankName(name, sizeof name, 'l', r, static_cast<i32>(&type - gBuildingTypes), style);
      type.imageBanks[r][style] = AcquireImageBank(name);
    }
  }
  for (CarType& car : gCarTypes) {
    if (car.imageRefs == 0 || car.images[r]) continue;
    snprintf(name, sizeof name, "cr%d%.5s.imb", r + 1, car.code);
    car.images[r] = AcquireImageBank(name);
  }
}

void ReleaseRotationBanks(i32 r) {
  for (i32 base : kRotationSharedBanks) ReleaseSharedImageBank(r + base);
  // The shared banks are released regardless of this setting; only the banks below are kept.
  if (gPreferences && gPreferences->buildingImageSet) return;
  for (i32 kind = 0; kind < kCoverKindCount; ++kind) {
    if (gCoverBanks[kind][r]) ReleaseResource(gCoverBanks[kind][r]);
    // Cleared so that the next load sees an empty entry and acquires the bank again.
    gCoverBanks[kind][r] = nullptr;
  }
  for (BuildingType& type : gBuildingTypes) {
    for (i32 style = 0; style < 6; ++style) {
      if (type.imageBanks[r][style]) ReleaseResource(type.imageBanks[r][style]);
      type.imageBanks[r][style] = nullptr;
    }
  }
  for (CarType& car : gCarTypes) {
    if (car.images[r]) ReleaseResource(car.images[r]);
    car.images[r] = nullptr;
  }
}

}  // namespace

void FormatBuildingBankName(char* out, i32 size, char prefix, i32 rotation, i32 type, i32 style) {
  const BuildingType& t = gBuildingTypes[type];
  // File names count rotations from 1 and use at most five characters of the code.
  snprintf(out, static_cast<size_t>(size), "b%c%d%.5s.imb", prefix, rotation + 1, t.code);
  // A station's style letter takes the sixth character ("bl1sta10" -> "bl1stV10").
  if (t.kind == 0 && size > 6 && style >= 0 && style < kBuildingStyleCount) out[5] = kStationStyleLetters[style];
}

bool IsRotationInUse(i32 rotation) {
  for (const Viewport* view = gViewportList; view; view = view->next)
    if (view->rotation == rotation) return true;
  return false;
}

// Acts only on differences: when the sole view turns from rotation 0 to 1, rotation 0 is released
// and 1 loaded, and a second call does nothing.
void ReloadRotationImages() {
  for (i32 r = 0; r < 4; ++r) {
    const bool inUse = IsRotationInUse(r);
    if (inUse && !gRotationLoaded[r]) {
      gRotationLoaded[r] = true;
      LoadRotationBanks(r);
    } else if (!inUse && gRotationLoaded[r]) {
      gRotationLoaded[r] = false;
      ReleaseRotationBanks(r);
    }
  }
}
