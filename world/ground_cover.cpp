/*
 * Lays, thins and replants the cover kind and variant held in map cells. PaintGroundCover walks a
 * disc of cells and hands them to PaintCell, which branches on the cover kind; town ground goes on
 * to LayTownGround, which reads the neighbouring roads. PlantVegetation strips scrub and town
 * ground from a rectangle, then draws new scrub from the table and lays town ground through
 * PaintGroundCover, borrowing the shared gCoverPaintKind for the call. Random draws steer these
 * choices, so reordering steps or cells changes the result for a given seed.
 */
#include "world/ground_cover.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/world_tables.h"

i32 gCoverPaintKind = 1;

namespace {

constexpr i32 kSideDX[4] = {0, 1, 0, -1};
constexpr i32 kSideDY[4] = {-1, 0, 1, 0};
constexpr i32 kNoChanceLimit = 20;
constexpr i32 kTownOnRoadChance = 60;
constexpr i32 kRoadTownClass = 17;
constexpr i32 kMaxTreeVariant = 8;

// The masks keep the building, track, road and bridge bits that share these two bytes.
void SetCover(MapCell* c, i32 kind, i32 variant) {
  c->ground = static_cast<u8>((c->ground & ~GROUND_COVER_MASK) | (kind & GROUND_COVER_MASK));
  c->cover = static_cast<u8>((c->cover & ~COVER_VARIANT_MASK) | (variant & COVER_VARIANT_MASK));
}
void SetCoverKind(MapCell* c, i32 kind) { SetCover(c, kind, GetCellCoverVariant(*c)); }
void SetCoverVariant(MapCell* c, i32 variant) { SetCover(c, GetCellCoverKind(*c), variant); }
void RemoveCover(MapCell* c) { SetCover(c, COVER_NONE, 0); }
bool HasRoad(i32 x, i32 y) { return (GetMapCell(x, y)->cover & COVER_ROAD) != 0; }

void LayTownGround(i32 x, i32 y) {
  MapCell* c = GetMapCell(x, y);
  i32 part;
  // Drawn before the roads are looked at, so a cell that ends up without town ground still uses up
  // its draws.
  do part = RandomRange(0, 5);
  while (part == 3);
  i32 mask = 0;
  for (i32 k = 0; k < 4; ++k)
    if (HasRoad(x + kSideDX[k], y + kSideDY[k])) mask |= 1 << k;
  if (mask == 0 || mask == 15) return;
  const i32 start = RandomRange(0, 3);
  for (i32 i = 1; i <= 4; ++i) {
    // Sides are tried from a random start and the first one without a road is taken. The low two
    // variant bits name the side opposite it: part 2 with side 1 open gives 2 * 4 + 3 = 11.
    if (mask & (1 << ((i - 1 + start) & 3))) continue;
    SetCover(c, COVER_TOWN, (part * 4 + (start + i + 1) % 4) & 31);
    return;
  }
}

void PaintCell(i32 x, i32 y, i32 k, i32 d) {
  MapCell* c = GetMapCell(x, y);
  if (IsWaterCell(*c)) return;
  if (GetCellTerrainClass(*c) == TERRAIN_SHORE && k != COVER_PALMS) return;
  // Amount 0 passes this test, which is how PlantVegetation gets town ground onto road cells.
  if ((c->cover & COVER_ROAD) && d > 0) return;
  if (d > -kNoChanceLimit && d < kNoChanceLimit && RandomRange(0, 100) < gCoverDrawThresholds[k]) return;
  if (GetCellCoverKind(*c) == COVER_NONE)
    SetCover(c, k, 0);
  else if (d > 0)
    SetCoverKind(c, k);
  const i32 kind = GetCellCoverKind(*c);
  if ((kind == COVER_SCRUB || kind == COVER_TOWN) && d < 0) {
    RemoveCover(c);
  } else if (k == COVER_SCRUB) {
    if (d >= 0)
      SetCoverVariant(c, RandomRange(0, 31));
    else
      RemoveCover(c);
  } else if (k == COVER_TOWN) {
    SetCoverKind(c, COVER_NONE);
    // LayTownGround reads the four neighbours unchecked, so cells on the map border are kept out.
    if (d >= 0 && (c->cover & COVER_ROAD) && x > 0 && y > 0 && x < gMapWidth - 1 && y < gMapHeight - 1)
      LayTownGround(x, y);
  } else if (k >= COVER_PRODUCE && k <= COVER_COFFEE) {
    if (d < 0) {
      RemoveCover(c);
    } else {
      i32 v;
      do v = RandomRange(0, 8);
      while (v >= 3 && v <= 6);
      SetCoverVariant(c, v);
    }
  } else {
    // Variant 6 with amount 5 is held at 8; variant 3 with amount -4 falls below 1 and the cover
    // goes.
    const i32 v = GetCellCoverVariant(*c) + d;
    if (v > 0)
      SetCoverVariant(c, v < kMaxTreeVariant ? v : kMaxTreeVariant);
    else
      RemoveCover(c);
  }
}

}  // namespace

void PaintGroundCover(i32 cx, i32 cy, i32 r, i32 d, i32 refresh) {
  if (!gMapCells) return;
  const i32 k = gCoverPaintKind >= 0 && gCoverPaintKind < kCoverKindCount ? gCoverPaintKind : 0;
  for (i32 y = cy - r; y <= cy + r; ++y) {
    for (i32 x = cx - r; x <= cx + r; ++x) {
      if (!IsCellOnMap(x, y)) continue;
      // Truncation widens the disc: a distance of 2.8 still counts as inside radius 2.
      const i32 distance = TruncateToI32(GetDistanceF(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(cx),
                                                      static_cast<f32>(cy)));
      if (distance <= r) PaintCell(x, y, k, d);
    }
  }
  // One cell wider than the painted square, because a cell's edge bit depends on its neighbours.
  if (refresh) RefreshCellFlags(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1);
}

void PlantVegetation(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      MapCell* c = GetMapCell(x, y);
      const i32 kind = GetCellCoverKind(*c);
      if (kind == COVER_SCRUB || kind == COVER_TOWN) RemoveCover(c);
    }
  }
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      MapCell* c = GetMapCell(x, y);
      if (GetCellCoverKind(*c) != COVER_NONE) continue;
      const i32 terrainClass = GetCellTerrainClass(*c);
      if (c->cover & COVER_ROAD) {
        if (terrainClass == kRoadTownClass && RandomRange(0, 100) < kTownOnRoadChance) {
          const i32 saved = gCoverPaintKind;
          gCoverPaintKind = COVER_TOWN;
          PaintGroundCover(x, y, 0, 0, 0);
          gCoverPaintKind = saved;
        }
        continue;
      }
      const VegetationRow& row = gVegetationTable[terrainClass];
      if (RandomRange(0, 100) >= row.chance) continue;
      i32 value = TruncateToI32(RandomRange(0, 9999) / static_cast<f64>(row.scale));
      i32 variant = 0;
      // The first variant whose running weight total reaches the value is taken: weights 10 and 20
      // with value 25 give variant 1. If no total reaches it, variant 0 stays.
      for (i32 v = 0; v < 32; ++v) {
        value -= row.weight[v];
        if (value <= 0) {
          variant = v;
          break;
        }
      }
      SetCover(c, COVER_SCRUB, variant);
    }
  }
  RefreshCellFlags(x0, y0, x1, y1);
}
