// A load of cargo: made at a building, waiting at stations, carried by cars.
// Saved whole with a game (its layout is a file format).
#pragma once

#include "fvn_types.h"

struct Station;

struct FVN_PACKED CargoLoad {
  i8 cargo;             // cargo type
  u16 sourceBuilding;   // 0 = none
  u16 sourceStation;    // where it was first picked up; 0 while never picked up
  u16 car;              // car carrying it, 0 = none
  i32 created;          // game minute of production
  i32 pickedUp;         // game minute of the last pick-up
  u16 nextOfBuilding;   // next in the source building's load list
  u16 waitingStation;   // station whose waiting list holds it, 0 = none
  u16 nextAtStation;    // next in that waiting list
};
FVN_RECORD_SIZE(CargoLoad, 21);
FVN_FIELD_AT(CargoLoad, sourceBuilding, 1);
FVN_FIELD_AT(CargoLoad, sourceStation, 3);
FVN_FIELD_AT(CargoLoad, car, 5);
FVN_FIELD_AT(CargoLoad, created, 7);
FVN_FIELD_AT(CargoLoad, pickedUp, 11);
FVN_FIELD_AT(CargoLoad, nextOfBuilding, 15);
FVN_FIELD_AT(CargoLoad, waitingStation, 17);
FVN_FIELD_AT(CargoLoad, nextAtStation, 19);

// Counts the load (id) as waiting at every station whose catchment holds its
// source building; nothing without a building.
void AddLoadToStationCounts(i32 load);
// Takes the load (id) off the count of the station it waits at (its supply
// flag 2 drops to 0 with the last such load) and out of that station's list;
// a load not waiting at a station leaves its building's stations' counts.
void DetachLoadFromStation(i32 load);
// Hands a load taken off a car at its source station back to that station's
// waiting loads (or deletes it when its building no longer makes its cargo).
void ReturnLoadToSource(Station* station, i32 load);
