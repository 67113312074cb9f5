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
FVN_FIELD_AT(Station, building, 4);
FVN_FIELD_AT(Station, sizeClass, 8);
FVN_FIELD_AT(Station, x, 10);
FVN_FIELD_AT(Station, y, 14);
FVN_FIELD_AT(Station, entranceX, 18);
FVN_FIELD_AT(Station, name, 26);
FVN_FIELD_AT(Station, owner, 57);
FVN_FIELD_AT(Station, firstLink, 61);
FVN_FIELD_AT(Station, linkCount, 65);
FVN_FIELD_AT(Station, removed, 69);
FVN_FIELD_AT(Station, improvements, 73);
FVN_FIELD_AT(Station, kind, 77);
FVN_FIELD_AT(Station, city, 83);
FVN_FIELD_AT(Station, network, 87);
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
FVN_FIELD_AT(Station, visited, 1211);
FVN_FIELD_AT(Station, firstWaitingLoad, 1214);
FVN_FIELD_AT(Station, specialDelivered, 1216);

// Takes the station off the map and out of the schedules (removed word set);
// nothing for a station already removed.
void RemoveStation(Station* station);
// Fills a new station record: its building, size class, position (the building's main cell) and owner.
void InitStation(Station* station, i32 id, i32 building, i32 sizeClass, i32 x, i32 y, i32 owner);
// Takes the load off the station's waiting-load list.
void UnlinkWaitingLoad(Station* station, i32 load);
// True when the company owns the station or the station lies on the
// company's home network.
bool CanCompanyUseStation(const Station* station, i32 company);
// Clears the station's yearly counters (the year end).
void ResetStationYearCounters(Station* station);
// Clears all of the station's counters after the game date was set.
void ResetStationCounters(Station* station);
// Rebuilds the catchment of the station with that id.
void RefreshStationCatchment(i32 stationId);
