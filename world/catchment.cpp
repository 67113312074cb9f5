// Station catchment: links between stations and the buildings in their reach,
// each listed first in both the building's and the station's list.
#include <cmath>
#include <algorithm>

#include "engine/geometry.h"
#include "sim/station.h"
#include "truncate.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "sim/station.h"

namespace {

// Each link record sits in two singly linked lists at once, its building's and its station's,
// chained by pool ids with 0 as the end. The rebuild functions scan a whole pool, test each pair
// for reach and add a link at the head of both lists. They never look for an existing link, so old
// links must be taken out first or the pair is linked twice. Unlinking empties one side's list and
// then searches the other side's lists to free the records.
constexpr i32 kReach[3] = {2, 4, 8};
constexpr i32 kFarDistance = 9999;

// Whole cells only: a distance of 4.9 counts as 4 and is still inside a reach of 4.
i32 TruncatedDistance(i32 x1, i32 y1, i32 x2, i32 y2) {
  return TruncateToI32(GetDistanceF(static_cast<f32>(x1), static_cast<f32>(y1), static_cast<f32>(x2), static_cast<f32>(y2)));
}

}  // namespace

i32 GetCatchmentReachOfSizeClass(i32 sizeClass) { return kReach[std::clamp(sizeClass, 0, 2)]; }

i32 AddCatchmentLink(i32 buildingId, i32 stationId, i32 distance) {
  Building* b = GetBuilding(buildingId);
  Station* s = GetStation(stationId);
  if (!b || !s) return 0;
  CatchmentLink link{};
  link.building = static_cast<u16>(buildingId);
  link.station = static_cast<u16>(stationId);
  link.distance = static_cast<u16>(distance);
  // The old heads go into the record before it is added, so both lists stay whole when it becomes
  // their new head.
  link.nextOfBuilding = static_cast<u32>(b->firstLink);
  link.nextOfStation = static_cast<u32>(s->firstLink);
  const int id = gCatchmentLinkPool->Add(&link);
  if (id == 0) return 0;  // a full pool makes no link
  b = GetBuilding(buildingId);
  s = GetStation(stationId);
  b->firstLink = id;
  b->linkCount = static_cast<u8>(b->linkCount + 1);
  s->firstLink = id;
  s->linkCount += 1;
  return id;
}

// Takes the first link of the list from head whose other end is id out of
// that list and frees it; the list runs through the station's next field
// (ofStation) or the building's. The new head, and whether one was found.
static bool TakeOutLink(i32* head, bool ofStation, i32 id) {
  CatchmentLink* previous = nullptr;
  for (u32 n = static_cast<u32>(*head); n != 0;) {
    CatchmentLink* link = GetCatchmentLink(static_cast<int>(n));
    if (!link) return false;
    // Read before the record is freed, as the list is joined up again with it.
    const u32 next = ofStation ? link->nextOfStation : link->nextOfBuilding;
    if ((ofStation ? link->building : link->station) == id) {
      if (!previous)
        *head = static_cast<i32>(next);
      else if (ofStation)
        previous->nextOfStation = next;
      else
        previous->nextOfBuilding = next;
      // The record is taken out of this one list only, so the caller must already have dropped the
      // other list that runs through it.
      gCatchmentLinkPool->Remove(static_cast<int>(n));
      return true;
    }
    previous = link;
    n = next;
  }
  return false;
}

void UnlinkBuildingCatchment(i32 buildingId) {
  if (Building* b = GetBuilding(buildingId)) {
    // The building's own chain is dropped first, because the loop below frees the records it runs
    // through. One link is taken from each station, which is enough as long as a pair is linked
    // only once.
    b->firstLink = 0;
    b->linkCount = 0;
  }
  for (i32 n = 0; gStationPool && n < gStationPool->GetCount(); ++n) {
    Station* s = GetStationByIndex(n);
    if (!s) continue;
    i32 head = s->firstLink;
    if (!TakeOutLink(&head, true, buildingId)) continue;
    s->firstLink = head;
    s->linkCount -= 1;
  }
}

void UnlinkStationCatchment(i32 stationId) {
  if (Station* s = GetStation(stationId)) {
    // The mirror image of UnlinkBuildingCatchment: the station's chain is dropped here, and the
    // records are freed through the buildings' lists.
    s->firstLink = 0;
    s->linkCount = 0;
  }
  for (i32 n = 0; gBuildingPool && n < gBuildingPool->GetCount(); ++n) {
    Building* b = GetBuildingByIndex(n);
    if (!b) continue;
    i32 head = b->firstLink;
    if (!TakeOutLink(&head, false, stationId)) continue;
    b->firstLink = head;
    b->linkCount = static_cast<u8>(b->linkCount - 1);
  }
}

i32 GetStationReach(const Building* stationBuilding, i32* outX, i32* outY) {
  if (const Station* s = GetStation(stationBuilding->station)) {
    *outX = s->x;
    *outY = s->y;
    return GetCatchmentReachOfSizeClass(s->sizeClass);
  }
  // A placement preview: its own main cell and its type's size class.
  *outX = stationBuilding->mainX;
  *outY = stationBuilding->mainY;
  const u8 size = gBuildingTypes[stationBuilding->type].stationSizeClass;
  return GetCatchmentReachOfSizeClass(size);
}

i32 IsInStationReach(const Building* building, const Building* stationBuilding, i32* outDistance) {
  if (!building || !stationBuilding) return 0;
  // Compared by address, so a building of kind 0 is reached only when both arguments are the same
  // record.
  if (building->kind == 0 && building != stationBuilding) return 0;
  i32 x = -1, y = -1;
  const i32 reach = GetStationReach(stationBuilding, &x, &y);
  if (x < 0) return 0;
  // A cheap rejection before the scan of 100 footprint cells. The slack of 11 allows for cells
  // nearer than the centre: with a reach of 8, only a centre more than 19 cells away is dropped
  // here.
  if (reach + 11 < TruncatedDistance(x, y, building->centreX, building->centreY)) return 0;
  const BuildingType& t = gBuildingTypes[building->type];
  i32 d = kFarDistance;
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.footprint, dx, dy) & (FOOT_BUILDING | FOOT_PIER | FOOT_FIELD)) {
        // The footprint extends back from the anchor: with the anchor at (50, 40), dx 3 and dy 2
        // give the cell (47, 38).
        const i32 cd = TruncatedDistance(x, y, building->anchorX - dx, building->anchorY - dy);
        if (cd < d) d = cd;
      }
  // A footprint with no matching cell leaves d at kFarDistance, beyond any reach, so it is refused
  // here too.
  if (d > reach) return 0;
  if (outDistance) *outDistance = d;
  return 1;
}

void RebuildStationCatchment(i32 stationId) {
  const Station* s = GetStation(stationId);
  if (!s) return;
  const Building* station = GetBuilding(s->building);
  if (!station) return;
  for (i32 n = 0; n < gBuildingPool->GetCount(); ++n) {
    const Building* b = GetBuildingByIndex(n);
    i32 d = 0;
    if (b && !b->removed && IsInStationReach(b, station, &d)) AddCatchmentLink(b->id, stationId, d);
  }
}

void RebuildBuildingCatchment(i32 buildingId) {
  for (i32 n = 0; n < gStationPool->GetCount(); ++n) {
    const Station* s = GetStationByIndex(n);
    if (!s || s->removed) continue;
    const i32 stationId = s->id;
    const Building* b = GetBuilding(buildingId);
    i32 d = 0;
    // A station whose building is gone passes null and is refused by the reach test. The removed
    // flag of the building itself is not tested here.
    if (b && IsInStationReach(b, GetBuilding(s->building), &d)) AddCatchmentLink(buildingId, stationId, d);
  }
}

void RefreshBuildingCatchment(Building* building) {
  if (!building) return;
  if (building->kind == 0) {
    if (building->station) RefreshStationCatchment(building->station);
  } else {
    RebuildBuildingCatchment(building->id);
  }
}

// Counts from 0 at the newest link, walking from the head on each call. Callers can raise n until
// null comes back, but adding or removing links in between shifts the numbering.
Station* GetCatchmentStation(Building* building, i32 n, i32* outDistance) {
  if (!building || n < 0) return nullptr;
  u32 id = static_cast<u32>(building->firstLink);
  for (i32 i = 0; i < n && id != 0; ++i) {
    const CatchmentLink* link = GetCatchmentLink(static_cast<int>(id));
    if (!link) return nullptr;
    id = link->nextOfBuilding;
  }
  const CatchmentLink* link = id ? GetCatchmentLink(static_cast<int>(id)) : nullptr;
  if (!link) return nullptr;
  if (outDistance) *outDistance = link->distance;
  return GetStation(link->station);
}
