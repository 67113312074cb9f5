// The station record, saved whole with a game (its layout is a file format).
// A station taken off the map keeps its record, with the removed word set,
// until its pool entry is deleted.
#pragma once

#include "fvn_types.h"

enum : i32 { STATION_CARGO_SLOTS = 44 };

struct FVN_PACKED Station {
  i32 id;
  i32 building;   // the station building
  u8 sizeClass;   // 0 small, 1 medium, 2 large
  u8 unused9;
  i32 x;          // main cell of the building
  i32 y;
  i32 entranceX;  // where the track meets the station
  i32 entranceY;
  char name[31];
  i32 owner;      // company id, 0 = none
  i32 firstLink;  // first CatchmentLink of the catchment list
  i32 linkCount;
  i32 removed;    // nonzero once taken off the map
  i32 improvements;
  i32 kind;
  u8 largeTown;
  u8 town;
  i32 city;
  u16 network;    // rail network number, 0 = none
  i32 revenueAsSource;
  i32 revenueAtDestination;
  i16 waiting[STATION_CARGO_SLOTS];
  f32 supply[STATION_CARGO_SLOTS];
  u8 supplyFlags[STATION_CARGO_SLOTS];
  u8 demandFlags[STATION_CARGO_SLOTS];
  f32 demand[STATION_CARGO_SLOTS];
  f32 received[STATION_CARGO_SLOTS];
  u8 demandDigits[STATION_CARGO_SLOTS];
  f32 plannedSupply[STATION_CARGO_SLOTS];
  f32 plannedTake[STATION_CARGO_SLOTS];
  i32 territory;
  i32 sharingCompanies;
  i16 loadsProduced;  // this year's loads made in its catchment
  i16 loadsSent;
  i16 loadsReceived;
  u8 visited;
  u8 marked;
  u8 specialPickedUp;
  u16 firstWaitingLoad;
  u8 specialDelivered;
  u8 reserved1217[6];
};
FVN_RECORD_SIZE(Station, 1223);
FVN_FIELD_AT(Station, id, 0);
FVN_FIELD_AT(Station, building, 4);
FVN_FIELD_AT(Station, sizeClass, 8);
FVN_FIELD_AT(Station, unused9, 9);
FVN_FIELD_AT(Station, x, 10);
FVN_FIELD_AT(Station, y, 14);
FVN_FIELD_AT(Station, entranceX, 18);
FVN_FIELD_AT(Station, entranceY, 22);
FVN_FIELD_AT(Station, name, 26);
FVN_FIELD_AT(Station, owner, 57);
FVN_FIELD_AT(Station, firstLink, 61);
FVN_FIELD_AT(Station, linkCount, 65);
FVN_FIELD_AT(Station, removed, 69);
FVN_FIELD_AT(Station, improvements, 73);
FVN_FIELD_AT(Station, kind, 77);
FVN_FIELD_AT(Station, largeTown, 81);
FVN_FIELD_AT(Station, town, 82);
FVN_FIELD_AT(Station, city, 83);
FVN_FIELD_AT(Station, network, 87);
FVN_FIELD_AT(Station, revenueAsSource, 89);
FVN_FIELD_AT(Station, revenueAtDestination, 93);
FVN_FIELD_AT(Station, waiting, 97);
FVN_FIELD_AT(Station, supply, 185);
FVN_FIELD_AT(Station, supplyFlags, 361);
FVN_FIELD_AT(Station, demandFlags, 405);
FVN_FIELD_AT(Station, demand, 449);
FVN_FIELD_AT(Station, received, 625);
FVN_FIELD_AT(Station, demandDigits, 801);
FVN_FIELD_AT(Station, plannedSupply, 845);
FVN_FIELD_AT(Station, plannedTake, 1021);
FVN_FIELD_AT(Station, territory, 1197);
FVN_FIELD_AT(Station, sharingCompanies, 1201);
FVN_FIELD_AT(Station, loadsProduced, 1205);
FVN_FIELD_AT(Station, loadsSent, 1207);
FVN_FIELD_AT(Station, loadsReceived, 1209);
FVN_FIELD_AT(Station, visited, 1211);
FVN_FIELD_AT(Station, marked, 1212);
FVN_FIELD_AT(Station, specialPickedUp, 1213);
FVN_FIELD_AT(Station, firstWaitingLoad, 1214);
FVN_FIELD_AT(Station, specialDelivered, 1216);
FVN_FIELD_AT(Station, reserved1217, 1217);

enum : i32 {
  STATION_KIND_COUNT = 13,   // StationKind 0..12
  STATION_NAME_BYTES = 31,   // with its terminating zero
  SUPPLY_PRODUCED = 1,       // supply flag: made by a building in reach
  SUPPLY_WAITING_ONLY = 2,   // supply flag: only waiting at a station in reach
};

// Fills a new station record: its building, size class, position (the
// building's main cell) and owner; names it, finds its entrance, kind, city
// and territory, makes it its owner's home station when the owner has none
// and renumbers the networks. A station whose building is a placement
// preview (an editor building) adds nothing to its owner's counts.
void InitStation(Station* station, i32 id, i32 building, i32 sizeClass, i32 x, i32 y, i32 owner);
// The StationKind 0..12 of the surroundings of cell (x, y): rays of six rings
// in the eight directions, the cells off the map skipped.
i32 ComputeStationKind(i32 x, i32 y);
// Takes the station off the map and out of the schedules (removed word set;
// the record stays): its owner writes off the building (not for an editor
// building), homes move to the owner's next station, every non-waypoint stop
// at it goes. Nothing for a station already removed or null.
void RemoveStation(Station* station);
// Both clear this year's revenues and load counts: the first at a year end,
// the second when the game date is set.
void ResetStationYearCounters(Station* station);
void ResetStationCounters(Station* station);
// The station whose station building covers cell (x, y), or null.
Station* GetStationOfBuildingAt(i32 x, i32 y);
// The station named by the cell's station occupant node, or null.
Station* FindStationAtCell(i32 x, i32 y);
// Rebuilds the catchment of the station with that id.
void RefreshStationCatchment(i32 stationId);
// The n-th (from 0) building of the station's catchment list and the link's
// distance (outDistance may be null); null past the end.
struct Building;
Building* GetCatchmentBuilding(const Station* station, i32 n, i32* outDistance);
// Stations not removed; those of them a train has visited.
i32 CountActiveStations();
i32 CountVisitedStations();
// True when the company owns the station or the station lies on the
// company's home network.
bool CanCompanyUseStation(const Station* station, i32 company);
// 1 when the scenario's rule that lets stations be closed is on (the
// special-delivery flag), else 0; the route search and the track pictures
// ask it.
i32 IsStationClosingRuleOn();
// 1 when the cell is a station cell whose station is closed; always 0, as
// nothing in the game closes a station.
i32 IsClosedStationCell(i32 x, i32 y);
// Clears the station's yearly counters (the year end).
void ResetStationYearCounters(Station* station);
// Clears all of the station's counters after the game date was set.
void ResetStationCounters(Station* station);
// Rebuilds the catchment of the station with that id.
void RefreshStationCatchment(i32 stationId);
// CMD_RENAME_STATION: copies at most `length` bytes of the name, up to its
// first zero and never more than 30 characters, terminated; the name is
// never a format. 0 (nothing changed) for a station id not in use.
i32 RenameStation(i32 stationId, const char* name, i32 length);

// --- Supply and demand (per cargo 0..43; rows 44 and 45 are never indexed).
// Recomputes the waiting counts, supply, demand and demand digits from the
// catchment; nothing for a removed station or null.
void UpdateStationSupplyDemand(Station* station);
// Cargo types with a supply (demand) flag; grouped: 41 is not counted beside
// 36, nor 40 beside 39.
i32 CountStationSupplies(const Station* station, i32 grouped);
i32 CountStationDemands(const Station* station, i32 grouped);
// The n-th (from 1) supplied cargo: flag 1 in cargo order, then flag 2; -1
// when there are fewer.
i32 GetNthStationSupply(const Station* station, i32 n);
// The n-th (from 1) demanded cargo in cargo order; -1 when there are fewer.
i32 GetNthStationDemand(const Station* station, i32 n);

