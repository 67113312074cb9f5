// A placed building (industry, house, station building, port). Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED Building {
  u16 id;
  u16 city;         // the city it belongs to, 0 = none
  u8 reserved4[2];  // fields come with the code that reads them
  u8 type;          // building type (gBuildingTypes)
  u8 kind;          // 0 station building, else the industry or house kind
  u16 station;      // the station of a station building, 0 = none
  u8 reserved10[149];
};
FVN_RECORD_SIZE(Building, 159);
FVN_FIELD_AT(Building, city, 2);
FVN_FIELD_AT(Building, station, 8);
FVN_FIELD_AT(Building, type, 6);
FVN_FIELD_AT(Building, kind, 7);

// The building whose occupant node (kind 3) is on cell (x, y), or null.
Building* GetBuildingAtCell(i32 x, i32 y);
// Takes the building off the map and marks it removed; the record stays in its pool.
void DemolishBuilding(Building* building, i32 removeStation);
// Takes the load out of the building's load list.
void UnlinkLoadFromBuilding(Building* building, i32 load);
// After the game date was set: clears the building's counters and restarts
// its production timers at the new date; nothing for a removed building.
void ResetBuildingForNewDate(Building* building);
