// A placed building (industry, house, station building, port). Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED Building {
  u8 reserved0[6];  // fields come with the code that reads them
  u8 type;          // building type (gBuildingTypes)
  u8 kind;          // 0 station building, else the industry or house kind
  u8 reserved8[151];
};
FVN_RECORD_SIZE(Building, 159);
FVN_FIELD_AT(Building, type, 6);
FVN_FIELD_AT(Building, kind, 7);

// The building whose occupant node (kind 3) is on cell (x, y), or null.
Building* GetBuildingAtCell(i32 x, i32 y);
// Takes the building off the map and marks it removed; the record stays in its pool.
void DemolishBuilding(Building* building, i32 removeStation);
// Takes the load out of the building's load list.
void UnlinkLoadFromBuilding(Building* building, i32 load);
