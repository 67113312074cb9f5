// A placed building (industry, house, station building, port). Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED Building {
  u16 id;
  u16 city;          // the city it belongs to, 0 = none
  u16 nextInCity;    // next building of the same city, 0 = none
  u8 type;           // building type (gBuildingTypes)
  u8 kind;           // 0 station building, else the industry or house kind
  u16 station;       // the station of a station building, 0 = none
  i16 depthX[4];     // depth cell per view rotation
  i16 depthY[4];
  i16 centreX;       // anchor - size / 2
  i16 centreY;
  i16 anchorX;       // the footprint's south-east cell
  i16 anchorY;
  i16 mainX;         // anchor - the type's main column / row
  i16 mainY;
  i16 minX, minY, maxX, maxY;  // bounds of the footprint cells
  u8 previewState;   // 0 real, 1..3 a placement preview
  i32 firstLink;     // first CatchmentLink, 0 = none
  u8 linkCount;
  u16 inputsDelivered;   // input loads delivered this year
  i16 yearValue;         // this year's value to its owner, in thousands
  u8 reserved56[4];
  u16 year;              // year of creation or of the last date reset
  i16 entranceX;         // station entrance, -1 none
  i16 entranceY;
  i32 soundVoice;        // ambient loop voice, 0 none
  u8 highlight;          // 34 while in the highlighted station's reach, else 0; per machine
  f32 one;               // 1.0
  u16 shownProductivity; // percent
  u16 firstLoad;         // first CargoLoad of the building's list
  u8 removed;            // 1 once taken off the map
  u16 firstSavedGround;  // first SavedGroundCell, 0 none
  u8 style;              // 0..5, station buildings only
  u32 nextProduction[4]; // per recipe row: game minute of the next timed production
  u8 deliveredThisYear[4];
  u8 madeThisYear[4];
  f32 stock[8];          // delivered input per cargo slot
  i16 waiting[4];        // per recipe row: loads waiting at the building
  f32 productivity;      // smoothed ratio
  u16 owner;             // company, 0 none
  i32 purchasePrice;
  u8 territory;          // of the main cell
  u8 quota;              // bits 0-6 loads left in the quota mode; bit 7 kept with it
};
FVN_RECORD_SIZE(Building, 159);
FVN_FIELD_AT(Building, city, 2);
FVN_FIELD_AT(Building, station, 8);
FVN_FIELD_AT(Building, type, 6);
FVN_FIELD_AT(Building, kind, 7);
FVN_FIELD_AT(Building, centreX, 26);
FVN_FIELD_AT(Building, anchorX, 30);
FVN_FIELD_AT(Building, mainX, 34);
FVN_FIELD_AT(Building, previewState, 46);
FVN_FIELD_AT(Building, firstLink, 47);
FVN_FIELD_AT(Building, linkCount, 51);
FVN_FIELD_AT(Building, year, 60);
FVN_FIELD_AT(Building, entranceX, 62);
FVN_FIELD_AT(Building, soundVoice, 66);
FVN_FIELD_AT(Building, one, 71);
FVN_FIELD_AT(Building, firstLoad, 77);
FVN_FIELD_AT(Building, removed, 79);
FVN_FIELD_AT(Building, firstSavedGround, 80);
FVN_FIELD_AT(Building, style, 82);
FVN_FIELD_AT(Building, nextProduction, 83);
FVN_FIELD_AT(Building, deliveredThisYear, 99);
FVN_FIELD_AT(Building, madeThisYear, 103);
FVN_FIELD_AT(Building, stock, 107);
FVN_FIELD_AT(Building, waiting, 139);
FVN_FIELD_AT(Building, productivity, 147);
FVN_FIELD_AT(Building, owner, 151);
FVN_FIELD_AT(Building, purchasePrice, 153);
FVN_FIELD_AT(Building, territory, 157);
FVN_FIELD_AT(Building, quota, 158);

// The building whose occupant node (kind 3) is on cell (x, y), or null.
Building* GetBuildingAtCell(i32 x, i32 y);
// Takes the building off the map and marks it removed; the record stays in its pool.
void DemolishBuilding(Building* building, i32 removeStation);
// Takes the load out of the building's load list.
void UnlinkLoadFromBuilding(Building* building, i32 load);
// After the game date was set: clears the building's counters and restarts
// its production timers at the new date; nothing for a removed building.
void ResetBuildingForNewDate(Building* building);

struct Station;

// A new building's id (0 when none was made); a station type also gets its
// Station record, catchment and supply. previewState 0 = real; owner -1 none;
// city 0 = find it; style -1 = automatic.
int CreateBuilding(i32 centreX, i32 centreY, i32 type, i32 previewState, i32 owner, i32 city, i32 style);
// Fills a new record and puts it on the map (CreateBuilding's work on a given record).
void InitBuilding(Building* building, i32 id, i32 centreX, i32 centreY, i32 type, i32 previewState, i32 owner,
                  i32 city, i32 style);
// The building on the cell: deleted outright in the map editor, else demolished with its station.
void DemolishBuildingAt(i32 x, i32 y);
// The city at the entrance of the last station building created or previewed; the map labels mark it.
extern i32 gLastStationCity;
// Starts the production timers of a new building.
void InitBuildingProduction(Building* building);
// Takes or drops one reference on the image banks of the building's type and
// style; the first loads the banks of the rotations in use ("bn", else "bl").
void LoadBuildingImages(Building* building);
void ReleaseBuildingImages(Building* building);
// The centre coordinate of a building type's footprint from its anchor coordinate.
i32 GetBuildingTypeCentreX(i32 type, i32 anchorX);
i32 GetBuildingTypeCentreY(i32 type, i32 anchorY);
// The anchor cell that puts the station type's entrance on (entranceX, entranceY).
void GetStationAnchorFromEntrance(i32 type, i32 entranceX, i32 entranceY, i32* outX, i32* outY);
// The price of the building for the company.
f64 GetBuildingPrice(Building* building, i32 company);
// The station of the building's n-th catchment link (0 = the first) and the
// link's distance (outDistance may be null); null past the end.
Station* GetCatchmentStation(Building* building, i32 n, i32* outDistance);
// The production row 0..3 of the building's kind that makes the cargo, or -1.
i32 GetRecipeSlot(Building* building, i32 cargo);
// The row's effective rate this year with the stock bonus; 0 when the row makes nothing now.
f32 GetRecipeRate(Building* building, i32 row);
// Makes one load of the cargo at the building unless its row holds 50 waiting
// loads (outside the quota mode) or the load pool is full; returns the row.
i32 ProduceLoad(Building* building, i32 cargo);
// Books one delivered load of an input and runs the conversions it completes.
void DeliverCargoToBuilding(Building* building, i32 cargo);
// Starts the building's ambient loop at the volume or changes its volume; stops it.
void PlayBuildingSound(Building* building, i32 volumePercent);
void StopBuildingSound(Building* building);

// Recounts the building's waiting loads per production row and its shown
// percent; with notify, refreshes its catchment stations.
void CountWaitingLoads(Building* building, i32 notify);
// Makes the loads that are due; with notify, refreshes the catchment stations.
void ProduceCargo(Building* building, i32 notify);
// The yearly productivity update and the owner's income.
void UpdateBuildingProfitability(Building* building);
// Refreshes the supply and demand of every station linked to the building.
void NotifyCatchmentStations(Building* building);
// Clears the building's yearly counters.
void ResetBuildingYear(Building* building);
