// A load of cargo: made at a building, waiting at stations, carried by cars.
// Saved whole with a game (its layout is a file format).
//
// Every live load stays on its source building's list (through
// nextOfBuilding) until it is deleted, and waits at the building while its
// source station is 0. A train may put it down at a station: it then lies on
// that station's waiting list (through nextAtStation). It is in a car while
// its car field is set. Cars always take the oldest load in reach.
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
FVN_FIELD_AT(CargoLoad, cargo, 0);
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

struct Station;

// Takes the oldest load of the cargo in the station's reach (its catchment
// buildings first, then its own waiting list; a tie goes to the one found
// first) into the car; its id, 0 when there is none.
i32 PickUpOldestLoad(Station* station, i32 cargo, i32 car);
// Splices the load out of the station's waiting list and clears its waiting
// station (only that when the load is not on the list).
void UnlinkWaitingLoad(Station* station, i32 load);
// Puts the load (out of its car) first on the station's waiting list and
// recomputes the station's supply; nothing at a removed station.
void AddWaitingLoad(Station* station, i32 load);
// A load back at its source station: younger than half its cargo's life and
// with a production row at its building, it waits at the building again and
// counts there; otherwise it is deleted.
void ReturnLoadToSource(Station* station, i32 load);
// Checks the load lists (acyclic, each load on the lists its fields name),
// the buildings' waiting counts against their loads and, with stationCounts,
// every station's waiting counts against the loads in reach. True when all
// hold; otherwise false with the first fault written to why (room bytes,
// may be null). For tests and debug builds.
bool CheckWaitingLoads(bool stationCounts, char* why, i32 room);
