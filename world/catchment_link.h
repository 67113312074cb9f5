// A link between a station and a building in its reach. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED CatchmentLink {
  u16 building;
  u16 station;
  u16 distance;         // station position to the nearest footprint cell, truncated
  u32 nextOfBuilding;   // 0 ends the building's list
  u32 nextOfStation;    // 0 ends the station's list
};
FVN_RECORD_SIZE(CatchmentLink, 14);
FVN_FIELD_AT(CatchmentLink, distance, 4);
FVN_FIELD_AT(CatchmentLink, nextOfBuilding, 6);
FVN_FIELD_AT(CatchmentLink, nextOfStation, 10);

struct Building;
struct Station;

// The reach in cells of a station building and the cell it is measured
// from: its station's stored cell and size class, or for a placement preview
// without a station its own main cell and its type's size class.
i32 GetStationReach(const Building* stationBuilding, i32* outX, i32* outY);
// The reach of station size class 0..2 (clamped): 2, 4 or 8 cells.
i32 GetCatchmentReachOfSizeClass(i32 sizeClass);
// Creates a link first in both lists and counts it on both sides; its id, 0
// when the pool is full (then nothing changes).
i32 AddCatchmentLink(i32 buildingId, i32 stationId, i32 distance);
// Empties the building's list and takes its link out of every station's list.
void UnlinkBuildingCatchment(i32 buildingId);
// Empties the station's list and takes its link out of every building's list.
void UnlinkStationCatchment(i32 stationId);
// 1 and the distance (outDistance may be null) when the building lies within
// the reach (2, 4 or 8 cells by size class) of the station building's
// station; a station building without a station (a placement preview)
// reaches from its own main cell. Stations serve only their own building.
i32 IsInStationReach(const Building* building, const Building* stationBuilding, i32* outDistance);
// Links every live building in reach to the station (existing links are not looked at).
void RebuildStationCatchment(i32 stationId);
// Links the building to every live station whose reach covers it.
void RebuildBuildingCatchment(i32 buildingId);
// Station buildings: RefreshStationCatchment of their station; others: RebuildBuildingCatchment.
void RefreshBuildingCatchment(Building* building);
