// Putting a building on the map and taking it off again.
#include <cstring>

#include "engine/fatal_exit.h"
#include "engine/language.h"
#include "engine/record_pool.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/notification_queue.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/building_footprint.h"
#include "world/building_place.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/terrain.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// Creates building records, puts them on the map as real buildings or placement previews, and
// takes them off again. CreateBuilding takes a record from the pool and InitBuilding fills it in a
// fixed order: fields, anchor and main cell, footprint, ground, images, then station, catchment,
// price and city list. DemolishBuilding takes the building apart and marks the record removed
// instead of freeing it. A non-zero previewState keeps a building out of the building count, the
// ledger, the catchments and the city lists.
i32 gLastStationCity = 0;

namespace {

// Station price modifier row.
constexpr i32 kStationCostModifier = 8;

// Footprint cell (dx, dy) of the building's type lies at anchor - (dx, dy).
template <typename Fn>
void ForEachFootprintCell(const Building* b, u16 flags, Fn fn) {
  // Offsets are subtracted from the south-east anchor: with the anchor at (50, 40), footprint cell
  // (2, 1) is map cell (48, 39). One matching bit in flags is enough. Cells may lie off the map,
  // so fn has to check before it touches them.
  const BuildingType& t = gBuildingTypes[b->type];
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.footprint, dx, dy) & flags) fn(dx, dy, b->anchorX - dx, b->anchorY - dy);
}

// The kind selects a ground cover or a terrain class, never both. For other kinds both stay -1 and
// the field cells only get their ground saved.
void PaintFieldGround(Building* b) {
  i32 cover = -1, terrainClass = -1;
  switch (b->kind) {
    case 10: cover = 12; break;
    case 29: cover = 10; break;
    case 30: cover = 11; break;
    case 11: terrainClass = 10; break;
    case 16: terrainClass = 9; break;
    case 33: terrainClass = 11; break;
    default: break;
  }
  // The cover is not an argument of PaintGroundCover but set through this shared global, so the
  // former value has to come back once the cells are painted.
  const i32 savedPaintKind = gCoverPaintKind;
  if (cover >= 0) gCoverPaintKind = cover;
  i32 minX = 9999, minY = 9999, maxX = -1, maxY = -1;
  ForEachFootprintCell(b, FOOT_FIELD, [&](i32 dx, i32 dy, i32 x, i32 y) {
    if (!IsCellOnMap(x, y)) return;
    // The save has to precede both paints, because demolition restores the ground from it. The
    // offsets are negative for the same reason that fn's x is anchorX - dx.
    SaveGroundUnderBuilding(b, -dx, -dy);
    if (cover >= 0) PaintGroundCover(x, y, 0, 1, 1);
    if (terrainClass >= 0) {
      PaintTerrain(x, y, 1, 1, terrainClass, 0, 0, 1, 0);
      if (x < minX) minX = x;
      if (y < minY) minY = y;
      if (x > maxX) maxX = x;
      if (y > maxY) maxY = y;
    }
  });
  gCoverPaintKind = savedPaintKind;
  // maxX is still -1 unless a terrain class was painted on the map. The blended area is the
  // painted bounds plus one cell on each side: x 20..23 gives start 19 and width 6, so 19..24.
  if (maxX >= 0) BlendTerrain(minX - 1, minY - 1, maxX - minX + 3, maxY - minY + 3);
}

// The 9 x 9 square around the entrance with electrified track, else the
// owner's half-electrified network.
i32 StubElectrified(i32 ex, i32 ey, i32 owner) {
  for (i32 y = ey - 4; y <= ey + 4; ++y)
    for (i32 x = ex - 4; x <= ex + 4; ++x) {
      if (!IsCellOnMap(x, y)) continue;
      const TrackPiece* p = GetCellTrackPiece(GetMapCell(x, y));
      if (p && (p->flags & TRACK_ELECTRIC)) return 1;
    }
  // Comparing the doubled count avoids a division: 5 electric cells of 10 pass, 4 of 9 do not (8 <
  // 9). Owner 0 or a company without track gives 0.
  const Company* c = owner ? GetCompany(owner) : nullptr;
  return c && c->trackCells != 0 && 2 * c->electricTrackCells >= c->trackCells ? 1 : 0;
}

// Lays three cells of track: the entrance with both direction bits, and the neighbour on each side
// with the one bit that points back to it. A preview marks the cells and posts no cost. The
// entrance fields and the owner must be set before the call.
void LayStationStub(Building* b, i32 preview) {
  const BuildingType& t = gBuildingTypes[b->type];
  // Directions run 0..7 and wrap with the mask. a and c are always four steps apart, so opposite:
  // orientation 3 gives a = 1 and c = 5.
  const i32 a = (t.stationOrientation + 6) & 7, c = (t.stationOrientation + 2) & 7;
  const i32 ex = b->entranceX, ey = b->entranceY;
  const i32 savedElectrify = gTrackToolElectrify;
  gTrackToolElectrify = StubElectrified(ex, ey, b->owner);
  if (IsCellOnMap(ex, ey)) {
    MapCell* cell = GetMapCell(ex, ey);
    if (preview) {
      SetCellPreviewTrack(cell, (1 << c) | (1 << a));
    } else {
      AddTrackToCell(cell, (1 << c) | (1 << a), 0, 0, b->owner, 1);
      if (gAiTurnDepth > 0) SetTrackDouble(cell, 1);
    }
  }
  i32 cost = 0;
  // The neighbour along c gets bit a, the one along a bit c.
  const i32 sides[2][2] = {{c, a}, {a, c}};
  for (const auto& s : sides) {
    const i32 x = ex + gDirDX[s[0]], y = ey + gDirDY[s[0]];
    if (!IsCellOnMap(x, y)) continue;
    i32 value = 0, second = 0;
    GetStepValueFor(x, y, a, a, 0, 0, &value, &second, b->owner, 1, 0, 1);
    MapCell* cell = GetMapCell(x, y);
    if (preview) {
      SetCellPreviewTrack(cell, 1 << s[1]);
      if (TrackPiece* p = GetCellTrackPiece(cell)) p->flags &= static_cast<u8>(~TRACK_PREVIEW_DOUBLE);
    } else {
      AddTrackToCell(cell, 1 << s[1], 0, 0, b->owner, 1);
      if (gAiTurnDepth > 0) SetTrackDouble(cell, 1);
      // An eighth of the step's value is added to the piece's book value, rounded down: 100 adds
      // 12. The full value still goes into cost, which is posted once after the loop.
      if (TrackPiece* p = GetCellTrackPiece(cell)) p->bookValue = static_cast<u16>(p->bookValue + (value >> 3));
    }
    cost += value;
  }
  gTrackToolElectrify = savedElectrify;
  if (!preview)
    if (Company* company = GetCompany(b->owner)) PostLedger(company, ACCT_TRACK, cost);
  RebuildTrackDecorations(ex - 1, ey - 1, ex + 1, ey + 1, preview);
}

// The entrance and gLastStationCity are worked out for previews too, while the station record, the
// cell flag and the cleared reservations are for real buildings only.
void MakeStation(Building* b) {
  const BuildingType& t = gBuildingTypes[b->type];
  i32 ex = 0, ey = 0;
  GetStationEntranceFromAnchor(t.stationOrientation, t.stationSizeClass, b->anchorX, b->anchorY, &ex, &ey);
  gLastStationCity = FindCityAt(ex, ey, 0);
  if (!b->previewState) {
    if (IsCellOnMap(ex, ey)) GetMapCell(ex, ey)->flags |= CELL_STATION;
    // When the pool is full, b->station stays 0, and both InitBuilding and DemolishBuilding test
    // for that before they use the station.
    const int id = gStationPool->Add(nullptr);
    if (id) {  // a full pool makes no station
      b->station = static_cast<u16>(id);
      // The station's position is the building's main cell.
      InitStation(GetStation(id), id, b->id, t.stationSizeClass, b->mainX, b->mainY, b->owner);
      if (IsCellOnMap(ex, ey)) AddCellObject(GetMapCell(ex, ey), CELL_OBJECT_STATION, static_cast<u32>(id));
    }
    ForEachFootprintCell(b, FOOT_FREE_A | FOOT_FREE_B, [](i32, i32, i32 x, i32 y) {
      if (IsCellOnMap(x, y)) SetReservedCells(x, y, 0);
    });
  }
  b->entranceX = static_cast<i16>(ex);
  b->entranceY = static_cast<i16>(ey);
  LayStationStub(b, b->previewState);
}

void AnnounceFirstOfKind(const Building* b) {
  // A reference into the game state, so setting it makes the notice appear at most once per kind.
  // It is set before the gToolsEnabled test, so a kind first placed with the tools on is not
  // announced later either.
  u8& announced = gGameState.BuildingKindAvailable[b->kind];
  if (announced) return;
  announced = 1;
  if (gToolsEnabled) return;
  const i32 cityId = FindNearestCity(b->centreX, b->centreY);
  const City* city = cityId > 0 ? GetCity(cityId) : nullptr;
  char text[256];
  if (city) {
    char name[CITY_NAME_BYTES + 1];
    memcpy(name, city->name, CITY_NAME_BYTES);
    // The buffer is one byte longer than the copied field, so a name that fills all of
    // CITY_NAME_BYTES still ends in a terminator.
    name[CITY_NAME_BYTES] = 0;
    FormatText(text, sizeof text, GetText(94), name);
  } else {
    FormatText(text, sizeof text, GetText(95));
  }
  QueueNotification(text, 1, b->id, -1, -1, -1);
}

void RedrawAround(i32 x, i32 y) {
  // The redraw rectangle is clipped to the map, so x = 2 gives 0..6. RefreshCellFlags gets the
  // unclipped square.
  const i32 x0 = x - 4 < 0 ? 0 : x - 4, y0 = y - 4 < 0 ? 0 : y - 4;
  const i32 x1 = x + 4 > gMapWidth - 1 ? gMapWidth - 1 : x + 4;
  const i32 y1 = y + 4 > gMapHeight - 1 ? gMapHeight - 1 : y + 4;
  InvalidateMapCells(x0, y0, x1, y1);
  RefreshCellFlags(x - 4, y - 4, x + 4, y + 4);
}

void LinkToCity(Building* b) {
  if (b->city >= 1)
    LinkBuildingToCity(b->city, b);
  else
    b->nextInCity = 0;
}

}  // namespace

void InitBuilding(Building* b, i32 id, i32 centreX, i32 centreY, i32 type, i32 preview, i32 owner, i32 city,
                  i32 style) {
  // Each way out has to lower this lock again, including the early return for a station preview.
  ++gScreenUpdateLock;
  const BuildingType& t = gBuildingTypes[type];
  const i32 kind = t.kind;
  if (preview) {
    city = 0;
  } else {
    // Only real buildings of a non-zero kind are counted; DemolishBuilding lowers the count under
    // the same condition.
    if (kind != 0) ++gGameState.BuildingCount;
    if (city < 1) city = FindCityAt(centreX, centreY, 0);
  }
  if (kind != 0)
    owner = owner == -1 || gToolsEnabled ? 0 : owner;
  else
    owner = owner == -1 ? 0 : owner;

  // Offsets 56 and 70 belong to others and keep what they hold.
  u8 reserved56[4];
  memcpy(reserved56, b->reserved56, sizeof reserved56);
  // Wiping the record gives the fields not set below their "none" value 0, among them station,
  // firstLoad and removed.
  memset(b, 0, sizeof *b);
  memcpy(b->reserved56, reserved56, sizeof reserved56);
  b->id = static_cast<u16>(id);
  b->city = static_cast<u16>(city);
  b->type = static_cast<u8>(type);
  b->kind = static_cast<u8>(kind);
  b->previewState = static_cast<u8>(preview);
  b->year = static_cast<u16>(gGameState.Date.year);
  b->entranceX = -1;
  b->entranceY = -1;
  b->one = 1.0f;
  b->productivity = 0.5f;
  b->owner = static_cast<u16>(owner);

  if (kind != 0) {
    b->style = 0;
  } else if (owner == gLocalCompanyId && style != -1) {
    b->style = static_cast<u8>(style);
  } else {
    const i32 nearest = FindNearestCity(centreX, centreY);
    const City* c = nearest > 0 ? GetCity(nearest) : nullptr;
    b->style = c ? c->stationStyle : 0;
  }
  InitBuildingProduction(b);
  memset(b->deliveredThisYear, 0, sizeof b->deliveredThisYear);
  memset(b->madeThisYear, 0, sizeof b->madeThisYear);

  b->anchorX = static_cast<i16>(GetBuildingAnchorX(b, centreX));
  b->anchorY = static_cast<i16>(GetBuildingAnchorY(b, centreY));
  b->mainX = static_cast<i16>(b->anchorX - t.mainColumn);
  b->mainY = static_cast<i16>(b->anchorY - t.mainRow);
  // Must follow the main cell and precede the station price, whose modifier depends on the
  // territory. A main cell off the map gives 0.
  b->territory = IsCellOnMap(b->mainX, b->mainY) ? GetMapCell(b->mainX, b->mainY)->territory : 0;

  RegisterBuildingFootprint(b);
  FlattenBuildingGround(b);
  PaintFieldGround(b);
  LoadBuildingImages(b);
  // Has to come before the supply update below, which needs the station number that MakeStation
  // stores.
  if (kind == 0) MakeStation(b);

  if (!preview) {
    RefreshBuildingCatchment(b);
    if (kind != 0)
      CountWaitingLoads(b, 1);
    else if (b->station)
      UpdateStationSupplyDemand(GetStation(b->station));
  }
  RedrawAround(centreX, centreY);
  // A footprint or fields reaching past the four cells round the centre get
  // their flags too, as a load would give them.
  RefreshCellFlags(b->minX - 1, b->minY - 1, b->maxX + 1, b->maxY + 1);

  if (kind == 0) {
    if (preview) {
      LinkToCity(b);
      --gScreenUpdateLock;
      return;
    }
    // The cast drops the fraction of the modified price. The price is stored even when there is no
    // company to charge; for other kinds purchasePrice stays 0 here.
    const i32 price = static_cast<i32>(t.cost * GetCostModifier(kStationCostModifier, owner, 0, b->territory));
    if (Company* company = GetCompany(owner)) PostLedger(company, ACCT_STATIONS, price);
    b->purchasePrice = price;
  }
  if (!preview) AnnounceFirstOfKind(b);
  LinkToCity(b);
  --gScreenUpdateLock;
}

int CreateBuilding(i32 centreX, i32 centreY, i32 type, i32 previewState, i32 owner, i32 city, i32 style) {
  // Checked first because InitBuilding uses the type as an index into gBuildingTypes.
  if (type < 0 || type >= kBuildingTypeCount) return 0;
  const int id = gBuildingPool->Add(nullptr);
  if (!id) return 0;  // a full pool makes nothing
  InitBuilding(GetBuilding(id), id, centreX, centreY, type, previewState, owner, city, style);
  return id;
}

void DemolishBuilding(Building* b, i32 removeStation) {
  if (b->removed) {
    if (!removeStation && b->station) DeleteStation(b->station);
    return;
  }
  if (!b->previewState && b->kind != 0) {
    --gGameState.BuildingCount;
    if (Company* company = b->owner ? GetCompany(b->owner) : nullptr) TransferBuilding(company, b->id, 0);
  }
  ++gScreenUpdateLock;
  if (b->city) UnlinkBuildingFromCity(b->city, b);
  StopBuildingSound(b);
  if (!gInFatalExit) {
    const i32 x0 = b->minX - 1 < 0 ? 0 : b->minX - 1, y0 = b->minY - 1 < 0 ? 0 : b->minY - 1;
    const i32 x1 = b->maxX + 1 > gMapWidth - 1 ? gMapWidth - 1 : b->maxX + 1;
    const i32 y1 = b->maxY + 1 > gMapHeight - 1 ? gMapHeight - 1 : b->maxY + 1;
    InvalidateMapCells(x0, y0, x1, y1);
  }
  // The next is read before a load goes; loads kept in cars leave the list.
  for (u16 id = b->firstLoad; id;) {
    CargoLoad* load = GetCargoLoad(id);
    if (!load) break;
    const u16 next = load->nextOfBuilding;
    // A load on a car outlives the building, so its link back is cleared; otherwise it would still
    // name a removed building.
    load->sourceBuilding = 0;
    load->nextOfBuilding = 0;
    if (!load->car) DeleteCargoLoad(id);
    id = next;
  }
  b->firstLoad = 0;
  for (i32 y = b->minY; y <= b->maxY; ++y)
    for (i32 x = b->minX; x <= b->maxX; ++x)
      if (IsCellOnMap(x, y)) RemoveCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, b->id);
  if (b->station) {
    if (removeStation)
      RemoveStation(GetStation(b->station));
    else
      DeleteStation(b->station);
  }
  // Mask 0 clears the preview track on the same three cells that LayStationStub marked. A preview
  // has no catchment links to undo, since InitBuilding makes them for real buildings only.
  if (b->previewState) {
    if (b->kind == 0) {
      const BuildingType& t = gBuildingTypes[b->type];
      const i32 ex = b->entranceX, ey = b->entranceY;
      const i32 sides[3][2] = {{0, 0},
                               {gDirDX[(t.stationOrientation + 2) & 7], gDirDY[(t.stationOrientation + 2) & 7]},
                               {gDirDX[(t.stationOrientation + 6) & 7], gDirDY[(t.stationOrientation + 6) & 7]}};
      for (const auto& s : sides)
        if (IsCellOnMap(ex + s[0], ey + s[1])) SetCellPreviewTrack(GetMapCell(ex + s[0], ey + s[1]), 0);
      RebuildTrackDecorations(ex - 1, ey - 1, ex + 1, ey + 1, b->previewState);
    }
  } else {
    UnlinkBuildingCatchment(b->id);
  }
  RestoreGroundUnderBuilding(b);
  RestoreBuildingPreviewHeights(b);
  RefreshCellFlags(b->minX - 1, b->minY - 1, b->maxX + 1, b->maxY + 1);
  ReleaseBuildingImages(b);
  // Set last; a later DemolishBuilding call on this record then returns early, so the count, the
  // lists and the image references are not released twice.
  b->removed = 1;
  --gScreenUpdateLock;
}

void DemolishBuildingAt(i32 x, i32 y) {
  Building* b = GetBuildingAtCell(x, y);
  if (!b) return;
  if (gEditorMode)
    DeleteBuilding(b->id);
  else
    DemolishBuilding(b, 1);
}
