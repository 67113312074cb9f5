/*
 * Converts between a type's centre, anchor and entrance cells, decides whether a type fits at a
 * spot, and picks types and prices. The conversions feed the placement test, which turns the
 * centre into an anchor, walks the footprint cell by cell and then, for stations, examines the
 * track stub through the entrance. Testing a station on existing track works backwards from the
 * entrance to the centre and then runs that same test. The tests read the map and report a result
 * without placing anything.
 */
#include "world/building_place.h"

#include "engine/random.h"
#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/station.h"
#include "truncate.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr u16 kPlacedCellFlags = 0x3c3;
// Field borders are not included, so IsFootprintOnMap accepts a border cell off the map that
// GetPlaceRefusal turns down.
constexpr u16 kOnMapCellFlags = FOOT_BUILDING | FOOT_PIER | FOOT_FIELD;

// The first entrance cell of the type, row by row from dy 0.
bool FindEntrance(i32 type, i32* dx, i32* dy) {
  // On failure the outputs keep their values. Callers preset them to 0, so a type without an
  // entrance uses the anchor cell itself.
  if (type < 0 || type >= kBuildingTypeCount) return false;
  for (i32 y = 0; y < 10; ++y)
    for (i32 x = 0; x < 10; ++x)
      if (FootprintCell(gBuildingTypes[type].footprint, x, y) & FOOT_ENTRANCE) {
        *dx = x;
        *dy = y;
        return true;
      }
  return false;
}

// Off the map and without track the result is 0, so callers can test bits without checking the
// cell first.
u8 LaidBitsAt(i32 x, i32 y) {
  if (!IsCellOnMap(x, y)) return 0;
  const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
  return piece ? piece->laidBits : 0;
}

// The mask wraps directions round, so 8 gives the bit of 0 and -1 the bit of 7.
u8 Bit(i32 d) { return static_cast<u8>(1u << (d & 7)); }

}  // namespace

// Both ways use the same rounded-down half, so converting there and back is exact: width 5 puts
// the anchor 2 cells past the centre.
i32 GetBuildingTypeAnchorX(i32 type, i32 centreX) { return centreX + gBuildingTypes[type].width / 2; }
i32 GetBuildingTypeAnchorY(i32 type, i32 centreY) { return centreY + gBuildingTypes[type].depth / 2; }
i32 GetBuildingTypeCentreX(i32 type, i32 anchorX) { return anchorX - gBuildingTypes[type].width / 2; }
i32 GetBuildingTypeCentreY(i32 type, i32 anchorY) { return anchorY - gBuildingTypes[type].depth / 2; }
i32 GetBuildingAnchorX(const Building* b, i32 centreX) { return GetBuildingTypeAnchorX(b->type, centreX); }
i32 GetBuildingAnchorY(const Building* b, i32 centreY) { return GetBuildingTypeAnchorY(b->type, centreY); }
i32 GetBuildingCentreX(const Building* b, i32 anchorX) { return GetBuildingTypeCentreX(b->type, anchorX); }
i32 GetBuildingCentreY(const Building* b, i32 anchorY) { return GetBuildingTypeCentreY(b->type, anchorY); }

bool IsFootprintOnMap(i32 centreX, i32 centreY, i32 type) {
  const i32 ax = GetBuildingTypeAnchorX(type, centreX);
  const i32 ay = GetBuildingTypeAnchorY(type, centreY);
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if ((FootprintCell(gBuildingTypes[type].footprint, dx, dy) & kOnMapCellFlags) && !IsCellOnMap(ax - dx, ay - dy))
        return false;
  return true;
}

void GetStationAnchorFromEntrance(i32 type, i32 entranceX, i32 entranceY, i32* outX, i32* outY) {
  i32 dx = 0, dy = 0;
  FindEntrance(type, &dx, &dy);
  *outX = entranceX + dx;
  *outY = entranceY + dy;
}

void GetStationEntranceFromAnchor(i32 orientation, i32 sizeClass, i32 anchorX, i32 anchorY, i32* outX, i32* outY) {
  i32 dx = 0, dy = 0;
  // Each size class takes eight consecutive types, so class 1 with orientation 3 is type 11.
  FindEntrance(sizeClass * 8 + orientation, &dx, &dy);
  *outX = anchorX - dx;
  *outY = anchorY - dy;
}

void GetStationEntranceCell(i32 orientation, i32 sizeClass, i32 centreX, i32 centreY, i32* outX, i32* outY) {
  const i32 type = sizeClass * 8 + orientation;
  GetStationEntranceFromAnchor(orientation, sizeClass, GetBuildingTypeAnchorX(type, centreX),
                               GetBuildingTypeAnchorY(type, centreY), outX, outY);
}

Building* GetBuildingAtCell(i32 x, i32 y) {
  if (!gMapCells || !IsCellOnMap(x, y)) return nullptr;
  // Relies on the occupant nodes that RegisterBuildingFootprint adds, so a building is found on
  // its covered cells and not on the rest of its 10 by 10 square.
  const CellObjectNode* node = FindCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING);
  if (!node) return nullptr;
  const u32 id = node->object;
  return GetBuilding(static_cast<int>(id));
}

// The reason returned belongs to the first failing cell, row by row, and to the first failing test
// within it. The two outputs are written only when the station stub has been examined and
// accepted, so callers must set them beforehand.
i32 GetPlaceRefusal(i32 centreX, i32 centreY, i32 type, i32 company, i32 allowReserved, const Building* existing,
                    i32 checkStationTrack, i32* outFreeStub, i32* outNeedsTrack, i32 requireRoads) {
  if (type < 0 || type >= kBuildingTypeCount || !gMapCells) return PLACE_OFF_MAP;
  const BuildingType& t = gBuildingTypes[type];
  const i32 ax = GetBuildingTypeAnchorX(type, centreX);
  const i32 ay = GetBuildingTypeAnchorY(type, centreY);
  for (i32 dy = 0; dy < 10; ++dy) {
    for (i32 dx = 0; dx < 10; ++dx) {
      const u16 f = FootprintCell(t.footprint, dx, dy);
      if (!(f & kPlacedCellFlags)) continue;
      const i32 x = ax - dx, y = ay - dy;
      if (!IsCellOnMap(x, y)) return PLACE_OFF_MAP;
      const MapCell* cell = GetMapCell(x, y);
      const bool road = (cell->cover & COVER_ROAD) != 0;
      if ((f & FOOT_ROAD) && !road && requireRoads) return PLACE_NEEDS_ROAD;
      const Building* other = GetBuildingAtCell(x, y);
      // The building being replaced does not block its own cells.
      if (other && other != existing) return PLACE_BUILDING_IN_WAY;
      if (!allowReserved && (cell->terrain & TERRAIN_RESERVED)) return PLACE_RESERVED;
      if (cell->terrain & TERRAIN_RIVER) return PLACE_RIVER;
      // Only cells of the building proper refuse a road; one crossing a field cell passes.
      if (road && (f & FOOT_BUILDING)) return PLACE_ROAD;
      if (IsWaterCell(*cell)) {
        // A cell flagged for both land and water fits either way, because each branch looks only
        // for the flags of the ground it finds.
        if (!(f & (FOOT_WATER | FOOT_PIER))) return PLACE_WATER;
      } else if (!(f & (FOOT_BUILDING | FOOT_FIELD | FOOT_FIELD_BORDER | FOOT_ROAD))) {
        return PLACE_NEEDS_WATER;
      }
      if (t.kind != 0 ? HasCellObstacle(cell) : (cell->ground & GROUND_TRACK) != 0) return PLACE_TRACK_IN_WAY;
    }
  }
  if (t.kind != 0 || !checkStationTrack) return PLACE_FITS;

  i32 ex = 0, ey = 0;
  GetStationEntranceFromAnchor(t.stationOrientation, t.stationSizeClass, ax, ay, &ex, &ey);
  // The stub runs at right angles to the orientation: orientation 0 gives l = 2 and h = 6,
  // opposite directions. It covers the entrance and one neighbour on each side.
  const i32 l = (t.stationOrientation + 2) & 7;
  const i32 h = (t.stationOrientation + 6) & 7;
  const i32 lx = ex + gDirDX[l], ly = ey + gDirDY[l];
  const i32 hx = ex + gDirDX[h], hy = ey + gDirDY[h];
  if (!IsCellOnMap(ex, ey) || !IsCellOnMap(lx, ly) || !IsCellOnMap(hx, hy)) return PLACE_OFF_MAP;
  const MapCell* entrance = GetMapCell(ex, ey);
  // Company 0 skips the check of territory rights.
  if (company) {
    const Company* record = GetCompany(company);
    if (!record || !(record->territories[entrance->territory % COMPANY_TERRITORY_BLOCKS].rights & 2)) return PLACE_NO_RIGHT;
  }
  const u8 o = LaidBitsAt(ex, ey), u = LaidBitsAt(lx, ly), w = LaidBitsAt(hx, hy);
  // For orientation 0 only bits 2 and 6 may be laid at the entrance.
  if (o & ~(Bit(l) | Bit(h))) return PLACE_ENTRANCE_TRACK;
  if (const CellObjectNode* node = FindCellObject(entrance, CELL_OBJECT_STATION)) {
    const u32 station = node->object;
    if (!existing || existing->station != station) return PLACE_OTHER_STATION;
  }
  // The line is already complete when the entrance has track both ways and each neighbour has
  // track pointing back to it, so nothing has to be laid or joined.
  if ((o & Bit(l)) && (o & Bit(h)) && (u & Bit(h)) && (w & Bit(l))) {
    if (outNeedsTrack) *outNeedsTrack = 0;
    if (outFreeStub) *outFreeStub = 0;
    return PLACE_FITS;
  }
  if (!CanStepForCompany(company, ex, ey, l, l, 1, 1, 0, 0) || !CanStepForCompany(company, ex, ey, h, h, 1, 1, 0, 0) ||
      !CanStepForCompany(company, lx, ly, h, h, 1, 1, 0, 0))
    return PLACE_NO_STUB;
  // One of the three cells that the company may join is enough; the refusal needs all three to
  // fail.
  if (!CanCompanyJoinTrackAt(company, ex, ey) && !CanCompanyJoinTrackAt(company, lx, ly) &&
      !CanCompanyJoinTrackAt(company, hx, hy))
    return PLACE_NO_JOIN;
  if (outNeedsTrack) *outNeedsTrack = 1;
  if (outFreeStub) {
    // Track in a neighbour counts as touching if it lies along the stub or within one direction of
    // pointing back at the entrance. For orientation 0, nearH holds bits 2, 5, 6 and 7, and nearL
    // holds bits 1, 2, 3 and 6.
    const u8 nearH = Bit(l) | Bit(h) | Bit(h - 1) | Bit(h + 1);
    const u8 nearL = Bit(l) | Bit(h) | Bit(l - 1) | Bit(l + 1);
    *outFreeStub = (o == 0 && !(u & nearH) && !(w & nearL)) ? 1 : 0;
  }
  return PLACE_FITS;
}

i32 CanPlaceBuilding(i32 centreX, i32 centreY, i32 type, i32 company, i32 allowReserved, const Building* existing,
                     i32 checkStationTrack, i32* outFreeStub, i32* outNeedsTrack, i32 requireRoads) {
  return GetPlaceRefusal(centreX, centreY, type, company, allowReserved, existing, checkStationTrack, outFreeStub,
                         outNeedsTrack, requireRoads) == PLACE_FITS;
}

i32 CanPlaceStationOnTrack(i32 x, i32 y, i32 sizeClass, i32 company, i32 orientation, i32 d) {
  d &= 7;
  const i32 back = (d + 4) & 7;
  if (!CanStepForCompany(company, x, y, d, d, 1, 1, 0, 0) || !CanStepForCompany(company, x, y, back, back, 1, 1, 0, 0))
    return 0;
  const i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
  // Beyond the next cell the way may go straight on or bend by one direction either side; one
  // passable choice is enough.
  if (!CanStepForCompany(company, nx, ny, d, back, 1, 1, 0, 0) &&
      !CanStepForCompany(company, nx, ny, (d + 1) & 7, back, 1, 1, 0, 0) &&
      !CanStepForCompany(company, nx, ny, (d + 7) & 7, back, 1, 1, 0, 0))
    return 0;
  const i32 type = sizeClass * 8 + orientation;
  // Station types are 0 to 23, three size classes of eight orientations. The check also protects
  // the table lookups below.
  if (type < 0 || type >= 24) return 0;
  i32 ax = 0, ay = 0;
  GetStationAnchorFromEntrance(type, x, y, &ax, &ay);
  return CanPlaceBuilding(GetBuildingTypeCentreX(type, ax), GetBuildingTypeCentreY(type, ay), type, company, 1, nullptr, 1,
                          nullptr, nullptr, 0);
}

i32 PickBuildingTypeOfKind(i32 kind, i32 varied) {
  if (kind > 48) kind = 18;
  i32 n = 1;
  if (varied) {
    switch (kind) {
      case 10: case 11: case 16: case 18: case 28: case 29: case 30: case 33: case 39: case 40: case 41:
        // Other kinds make no draw, so they leave the random sequence where it was.
        n = RandomRange(1, 24);
        break;
      default:
        break;
    }
  }
  bool any = false;
  for (i32 r = 0; r < kBuildingTypeCount; ++r) any = any || gBuildingTypes[r].kind == kind;
  // Without a matching row the search below would never end. The 0 returned is also a valid row
  // number, so callers cannot tell the two apart.
  if (!any) return 0;
  i32 row = 0;
  for (i32 i = 0; i < n; ++i) {
    // Steps to the n-th matching row, wrapping round: with matches at rows 5, 6 and 7, n = 5
    // visits 5, 6, 7, 5 and 6. Row 0 is examined last, since the step comes before the test.
    do row = (row + 1) % kBuildingTypeCount;
    while (gBuildingTypes[row].kind != kind);
  }
  return row;
}

f64 GetBuildingPrice(Building* building, i32 company) {
  if (!building) return 0.0;
  // An owned building keeps the price stored at its purchase; an unowned one is priced from the
  // type's cost and the current modifier, cut to a whole number.
  if (building->owner) return building->purchasePrice;
  const f64 price = gBuildingTypes[building->type].cost * static_cast<f64>(GetCostModifier(13, company, 0, building->territory));
  return TruncateToI32(price);
}
