/*
 * Keeps river and road bits and territory numbers in the map cells, and derives the cell
 * decorations that show them. The setters change cell data first and rebuild the pieces
 * afterwards, because each piece is chosen from the data of the cell and its neighbours. For
 * rivers there is a step between: flow directions are settled before pictures are picked, since a
 * river picture depends on flow as well as on neighbours. Rebuilding removes a cell's pieces of
 * one kind before adding new ones, so the update functions can be run again over the same
 * rectangle.
 */
#include "world/rivers_roads.h"

#include <vector>

#include "engine/random.h"
#include "gui/window_manager.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kMapViewControlType = 16;
// Sides run clockwise from above, so (k + 1) & 3 is the next side and (k + 2) & 3 the opposite
// one. Masks, flows and table rows all rely on this order.
constexpr i32 kSideDX[4] = {0, 1, 0, -1};
constexpr i32 kSideDY[4] = {-1, 0, 1, 0};
constexpr i32 kNoPiece = 255;
constexpr i32 KIND_BORDER = 1, KIND_RIVER = 2, KIND_ROAD = 3;

struct Piece {
  u8 type, orientation;
};

// Indexed by the road-neighbour mask: 5 (above and below) gives type 0 in orientation 0, and 10
// (right and left) the same type in orientation 1. Masks 3, 6, 9 and 12, two adjacent sides, give
// the bend type 1.
constexpr Piece kRoadPieces[16] = {{4, 2}, {4, 2}, {4, 1}, {1, 0}, {4, 0}, {0, 0}, {1, 3}, {2, 0},
                                   {4, 3}, {1, 1}, {0, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 0}};
constexpr i32 kRoadVariantPictures[2][9] = {{0, 8, 9, 10, 11, 12, 0, 0, 0}, {2, 13, 14, 2, 13, 14, 2, 2, 2}};

constexpr Piece N = {kNoPiece, 0};
// Rows are flows and columns river masks. N stands where a mask other than 0 lacks the flow's own
// side, as at 2, 4 and 6 in row 0.
constexpr Piece kRiverPieces[4][16] = {
    {{6, 2}, {6, 2}, N, {2, 0}, N, {0, 2}, N, {5, 0}, N, {1, 1}, N, {4, 1}, N, {3, 2}, N, {4, 1}},
    {{6, 1}, N, {6, 1}, {1, 0}, N, N, {2, 3}, {4, 0}, N, N, {0, 1}, {3, 1}, N, N, {5, 3}, {4, 0}},
    {{6, 0}, N, N, N, {6, 0}, {0, 0}, {1, 3}, {3, 0}, N, N, N, N, {2, 2}, {5, 2}, {4, 3}, {4, 3}},
    {{6, 3}, N, N, N, N, N, N, N, {6, 3}, {2, 1}, {0, 3}, {5, 1}, {1, 2}, {4, 2}, {3, 3}, {4, 2}},
};
constexpr i32 kRiverVariantPictures[3][6] = {{0, 9, 12, 15, 16, 17}, {1, 10, 13, 1, 10, 13}, {2, 11, 14, 2, 11, 14}};
// The straight piece's orientation along each flow, for cells the table leaves open.
constexpr u8 kStraightOrientation[4] = {2, 1, 0, 3};
constexpr i32 kMouthIntoWater = 7, kMouthOntoLand = 8;

// The last index must fit the table row being picked from: 8 for roads, 5 for rivers. Cells with
// equal sums share a seed, so (19, 0) and (0, 7) both use 133.
i32 Variant(i32 x, i32 y, i32 last) { return SeededRandomRange(x * 7 + y * 19, 0, last); }

void AddPiece(i32 x, i32 y, i32 kind, i32 picture, i32 orientation) {
  CellDecoration node = {};
  // The kind is stored twice, in bits 0-2 and 3-5, which leaves ten bits for the picture. Road
  // picture 5 becomes 3 + 24 + 320 = 347, and shifting right by 6 gives 5 back.
  node.picture = static_cast<u16>(kind | (kind << 3) | (picture << 6));
  node.rotation = static_cast<u8>(orientation & 3);
  AddCellDecoration(x, y, node);
}

i32 FirstPicture(i32 x, i32 y, i32 kind) {
  for (const CellDecoration* d = GetCellDecoration(GetMapCell(x, y)->decorations); d; d = GetCellDecoration(d->next))
    if (GetDecorationKind(*d) == kind) return d->picture >> 6;
  // Picture 0 is a real picture, so a missing piece needs a value outside the range.
  return -1;
}

bool HasRoad(i32 x, i32 y) { return (GetMapCell(x, y)->cover & COVER_ROAD) != 0; }
bool HasRiver(i32 x, i32 y) { return (GetMapCell(x, y)->terrain & TERRAIN_RIVER) != 0; }
// These are the bends: plain type 1 and its refinements 5, 6 and 7. GetRoadPicture returns those
// types unchanged, so a bend can be recognised from its picture.
bool IsLinkingPicture(i32 p) { return p == 1 || p == 5 || p == 6 || p == 7; }

void SetFlow(i32 x, i32 y, i32 h) {
  MapCell* c = GetMapCell(x, y);
  c->terrain = static_cast<u16>((c->terrain & ~TERRAIN_FLOW_MASK) | ((h & 3) << TERRAIN_FLOW_SHIFT));
}

// River mask: bit k when side k is outside the map or a river.
i32 RiverMask(i32 x, i32 y) {
  i32 m = 0;
  for (i32 k = 0; k < 4; ++k) {
    const i32 nx = x + kSideDX[k], ny = y + kSideDY[k];
    if (!IsCellOnMap(nx, ny) || HasRiver(nx, ny)) m |= 1 << k;
  }
  return m;
}

void RedrawCells(i32 x0, i32 y0, i32 x1, i32 y1) { RedrawControlsOfType(kMapViewControlType, x0, y0, x1, y1); }

}  // namespace

// ---- roads

void GetRoadPiece(i32 g, i32 f, i32* outType, i32* outOrientation) {
  const Piece p = kRoadPieces[g & 15];
  i32 type = p.type;
  if (type == 1) {
    struct Refine {
      u8 g, f, type;
    };
    // For a bend, f tells which neighbours are bends too or lie off the map. With g 3, f 1 gives
    // 6, f 2 gives 7 and f 3 gives 5; without a match, as for f 0, type 1 stays.
    static const Refine kBends[] = {{3, 1, 6},  {3, 2, 7},  {3, 3, 5},  {6, 2, 6},  {6, 4, 7},   {6, 6, 5},
                                    {9, 1, 7},  {9, 8, 6},  {9, 9, 5},  {12, 4, 6}, {12, 8, 7}, {12, 12, 5}};
    for (const Refine& r : kBends)
      if (r.g == g && r.f == f) type = r.type;
  }
  *outType = type;
  *outOrientation = p.orientation;
}

i32 GetRoadPicture(i32 type, i32 variant) {
  if (type == 0) return kRoadVariantPictures[0][variant];
  if (type == 2) return kRoadVariantPictures[1][variant];
  return type;
}

i32 FindRoadPiece(i32 x, i32 y) { return gMapCells && IsCellOnMap(x, y) ? FirstPicture(x, y, KIND_ROAD) : -1; }
bool IsLinkingRoadPiece(i32 x, i32 y) { return IsLinkingPicture(FindRoadPiece(x, y)); }

void SetRoadAt(i32 x, i32 y, i32 on) {
  if (!gMapCells || !IsCellOnMap(x, y) || HasRoad(x, y) == (on != 0)) return;
  MapCell* c = GetMapCell(x, y);
  c->cover = static_cast<u8>(on ? c->cover | COVER_ROAD : c->cover & ~COVER_ROAD);
  RefreshCellFlags(x, y, x, y);
  // Two cells are needed: the change can make a direct neighbour a bend or stop it being one, and
  // that alters the refinement of bends one cell further out.
  UpdateRoadImages(x - 2, y - 2, x + 2, y + 2);
}

void UpdateRoadImages(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  // The first pass may read old pieces of neighbours not yet rebuilt, but it settles which cells
  // are bends. The second redoes just the bends, now that their neighbours' status is final.
  for (i32 pass = 0; pass < 2; ++pass) {
    for (i32 y = y0; y <= y1; ++y) {
      for (i32 x = x0; x <= x1; ++x) {
        if (pass == 1 && !IsLinkingRoadPiece(x, y)) continue;
        RemoveCellDecorations(x, y, KIND_ROAD, false);
        if (!HasRoad(x, y)) continue;
        i32 g = 0, f = 0;
        for (i32 k = 0; k < 4; ++k) {
          const i32 nx = x + kSideDX[k], ny = y + kSideDY[k];
          const bool outside = !IsCellOnMap(nx, ny);
          if (outside || HasRoad(nx, ny)) g |= 1 << k;
          if (outside || IsLinkingRoadPiece(nx, ny)) f |= 1 << k;
        }
        i32 type, orientation;
        GetRoadPiece(g, f, &type, &orientation);
        AddPiece(x, y, KIND_ROAD, GetRoadPicture(type, Variant(x, y, 8)), orientation);
      }
    }
  }
  RedrawCells(x0, y0, x1, y1);
}

// ---- rivers

i32 GetRiverFlow(i32 x, i32 y) { return (GetMapCell(x, y)->terrain & TERRAIN_FLOW_MASK) >> TERRAIN_FLOW_SHIFT; }

void GetRiverExits(i32 x, i32 y, i32 exits[4], i32* outCount) {
  const i32 m = RiverMask(x, y);
  i32 count = 0;
  for (i32 k = 0; k < 4; ++k) {
    exits[k] = (m >> k) & 1;
    count += exits[k];
  }
  // A lone neighbour below (m = 4) also opens side 0, so the river can run on away from it. At
  // least one exit results in every case, and the loops in AlignRiverFlow need that to end.
  if (count == 1) {
    for (i32 k = 0; k < 4; ++k)
      if (m == 1 << k) exits[(k + 2) & 3] = 1;
    count = 2;
  } else if (count == 0) {
    exits[0] = 1;
    count = 1;
  }
  *outCount = count;
}

void AlignRiverFlow(i32 x, i32 y, i32 advance) {
  i32 exits[4], count;
  GetRiverExits(x, y, exits, &count);
  i32 h = GetRiverFlow(x, y);
  while (!exits[h]) h = (h + 1) & 3;
  // With exits 0 and 2 and flow 1, the loop above gives 2, and advancing then gives 0. A single
  // exit comes round to itself.
  if (advance) {
    do h = (h + 1) & 3;
    while (!exits[h]);
  }
  SetFlow(x, y, h);
}

// Sweeps a box, one cell wider than the river found so far, until a sweep adds nothing. If (x, y)
// holds no river, nothing spreads from it and the box stays that one cell.
void PropagateRiverFlow(i32 x, i32 y, i32 out[4]) {
  std::vector<u8> visited(static_cast<size_t>(gMapWidth) * gMapHeight, 0);
  auto seen = [&](i32 cx, i32 cy) -> u8& { return visited[static_cast<size_t>(cx + cy * gMapWidth)]; };
  seen(x, y) = 1;
  i32 bx0 = x, by0 = y, bx1 = x, by1 = y;
  for (bool changed = true; changed;) {
    changed = false;
    i32 sx0 = bx0 - 1, sy0 = by0 - 1, sx1 = bx1 + 1, sy1 = by1 + 1;
    ClipRectToMap(sx0, sy0, sx1, sy1);
    for (i32 cy = sy0; cy <= sy1; ++cy) {
      for (i32 cx = sx0; cx <= sx1; ++cx) {
        if (seen(cx, cy)) continue;
        if (!HasRiver(cx, cy)) {
          seen(cx, cy) = 1;
          continue;
        }
        for (i32 k = 0; k < 4; ++k) {
          const i32 nx = cx + kSideDX[k], ny = cy + kSideDY[k];
          if (!IsCellOnMap(nx, ny) || !seen(nx, ny) || !HasRiver(nx, ny)) continue;
          // The neighbour on side k already flows into this cell, so pointing back would make the
          // two face each other. Below three exits the flow takes the next exit clockwise after k;
          // a junction keeps its flow unless it points at k.
          if (GetRiverFlow(nx, ny) == ((k + 2) & 3)) {
            i32 exits[4], count;
            GetRiverExits(cx, cy, exits, &count);
            if (count < 3 || GetRiverFlow(cx, cy) == k) {
              i32 h = (k + 1) & 3;
              while (h != k && !exits[h]) h = (h + 1) & 3;
              SetFlow(cx, cy, h);
            }
          } else {
            SetFlow(cx, cy, k);
          }
          seen(cx, cy) = 1;
          if (cx < bx0) bx0 = cx;
          if (cy < by0) by0 = cy;
          if (cx > bx1) bx1 = cx;
          if (cy > by1) by1 = cy;
          changed = true;
          break;
        }
      }
    }
  }
  out[0] = bx0;
  out[1] = by0;
  out[2] = bx1;
  out[3] = by1;
}

void GetRiverPiece(i32 h, i32 m, i32 variant, i32* outPicture, i32* outOrientation) {
  Piece p = kRiverPieces[h & 3][m & 15];
  // A river end may flow away from its only neighbour: flow 0 with mask 4 is open in row 0, but
  // row 2 gives picture 6. If both rows are open, the straight piece serves.
  if (p.type == kNoPiece) p = kRiverPieces[(h + 2) & 3][m & 15];
  if (p.type == kNoPiece) p = {0, kStraightOrientation[h & 3]};
  *outPicture = p.type <= 2 ? kRiverVariantPictures[p.type][variant] : p.type;
  *outOrientation = p.orientation;
}

void UpdateRiverImages(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  const i32 shoreFirst = gTerrainClasses[TERRAIN_SHORE].firstPlainTile;
  const u16 variedOverlay = static_cast<u16>(gTileImageIndex[shoreFirst + 11]);
  const u16 plainOverlay = static_cast<u16>(gTileImageIndex[shoreFirst + 6]);
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      // Every cell loses its old piece, so a cell whose river went shows none.
      RemoveCellDecorations(x, y, KIND_RIVER, false);
      if (!HasRiver(x, y)) continue;
      const i32 m = RiverMask(x, y), h = GetRiverFlow(x, y);
      i32 picture, orientation;
      if (IsWaterCell(*GetMapCell(x, y))) {
        const i32 tx = x + kSideDX[h], ty = y + kSideDY[h];
        picture = IsCellOnMap(tx, ty) && IsWaterCell(*GetMapCell(tx, ty)) ? kMouthIntoWater : kMouthOntoLand;
        // The mouth is turned by the row of the opposite flow, which looks back up the river
        // instead of toward the outflow.
        const Piece back = kRiverPieces[(h + 2) & 3][m];
        orientation = back.type != kNoPiece ? back.orientation : kStraightOrientation[(h + 2) & 3];
        for (CellDecoration* d = GetCellDecoration(GetMapCell(x, y)->decorations); d; d = GetCellDecoration(d->next))
          if (GetDecorationKind(*d) == 0 && (d->picture >> 6) == variedOverlay)
            d->picture = static_cast<u16>((d->picture & 0x3f) | (plainOverlay << 6));
      } else {
        GetRiverPiece(h, m, Variant(x, y, 5), &picture, &orientation);
      }
      AddPiece(x, y, KIND_RIVER, picture, orientation);
    }
  }
  RedrawCells(x0, y0, x1, y1);
}

void SetRiverAt(i32 x, i32 y, i32 on, i32 repair) {
  if (!gMapCells || !IsCellOnMap(x, y)) return;
  if (HasRiver(x, y) == (on != 0)) {
    if (!on) return;
    AlignRiverFlow(x, y, 1);
  } else {
    MapCell* c = GetMapCell(x, y);
    c->terrain = static_cast<u16>(on ? c->terrain | TERRAIN_RIVER : c->terrain & ~TERRAIN_RIVER);
    // The bit is already changed here, so exits are counted from the new state. Neighbours may
    // have lost the exit their flow pointed to.
    for (i32 cy = y - 1; cy <= y + 1; ++cy)
      for (i32 cx = x - 1; cx <= x + 1; ++cx)
        if (IsCellOnMap(cx, cy) && HasRiver(cx, cy)) AlignRiverFlow(cx, cy, 0);
  }
  if (!repair) return;
  RefreshCellFlags(x, y, x, y);
  i32 box[4];
  PropagateRiverFlow(x, y, box);
  // The extra ring matters most after a removal, when the box is just the cleared cell but the
  // river cells beside it have new masks.
  UpdateRiverImages(box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1);
}

// ---- territory borders

void UpdateTerritoryBorders(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      RemoveCellDecorations(x, y, KIND_BORDER, false);
      if (IsWaterCell(*GetMapCell(x, y))) continue;
      // Handles higher-numbered neighbouring territories in ascending order: a cell of 2 beside 5
      // and 3 draws for 3, then 5. Lower numbers are skipped, so a border between two territories
      // is drawn from the lower side alone.
      for (i32 own = GetMapCell(x, y)->territory;;) {
        i32 next = -1;
        for (i32 d = 0; d < 8; ++d) {
          const i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
          if (!IsCellOnMap(nx, ny)) continue;
          const MapCell& neighbour = *GetMapCell(nx, ny);
          const i32 t = neighbour.territory;
          if (t <= own || (next >= 0 && t >= next) || IsWaterCell(neighbour)) continue;
          const Territory* record = GetTerritory(t);
          if (record && record->topLevel) next = t;
        }
        if (next < 0) break;
        u8 mask = 0;
        for (i32 d = 0; d < 8; ++d) {
          const i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
          if (IsCellOnMap(nx, ny) && !IsWaterCell(*GetMapCell(nx, ny)) && GetMapCell(nx, ny)->territory == next)
            mask = static_cast<u8>(mask | (1 << d));
        }
        i32 shape, orientation;
        while (ShapeFromMask(&mask, &shape, &orientation)) AddPiece(x, y, KIND_BORDER, shape, orientation);
        own = next;
      }
    }
  }
}

void SetTerritoryOfArea(i32 x, i32 y, i32 width, i32 height, i32 territory) {
  i32 x0 = x, y0 = y, x1 = x + width - 1, y1 = y + height - 1;
  if (!gMapCells || territory < 0 || territory > 31 || width <= 0 || height <= 0 || !ClipRectToMap(x0, y0, x1, y1))
    return;
  for (i32 cy = y0; cy <= y1; ++cy)
    for (i32 cx = x0; cx <= x1; ++cx) GetMapCell(cx, cy)->territory = static_cast<u8>(territory);
  // Cells just outside the area compare themselves with the changed ones, so their borders are
  // rebuilt too.
  UpdateTerritoryBorders(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}
